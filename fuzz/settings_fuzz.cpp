// Any bytes as the --settings file of the local publisher services.
#include <cstddef>
#include <cstdint>

#include "engine/data/load_error.h"
#include "fuzz/fuzz_support.h"
#include "game/platform/local_publisher_sdk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = wirecity::fuzz::ContentFolder() / "fuzz/settings.json";
    wirecity::fuzz::WriteFile(file, data, size);
    try {
        wirecity::LocalPublisherSettings::Read(file);
    } catch (const engine::LoadError&) {
    }
    return 0;
}
