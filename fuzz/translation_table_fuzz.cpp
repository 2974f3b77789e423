// Any bytes as the translation table: checked, then read for every language it names.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/ui/translation_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wirecity::TranslationConfig config;
    config.SetTableText(std::string(reinterpret_cast<const char*>(data), size));
    if (config.FirstFault()) return 0;
    for (const std::string& language : config.GetSupportedLanguages()) config.GetLanguageData(language);
    config.GetLanguageData("en-us");
    return 0;
}
