#include "engine/app/device.h"

#include <SDL.h>

#include "engine/core/format.h"
#include "engine/core/log.h"

namespace engine {

std::string Device::Version() { return WIRECITY_VERSION; }

std::string Device::Language() const {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return {};
    std::string code;
    if (locales[0].language) {
        code = ToLower(locales[0].language);
        if (locales[0].country) code.append("-").append(ToLower(locales[0].country));
    }
    SDL_free(locales);
    return code;
}

bool Device::OpenUrl(std::string_view url) {
    const std::string text(url);
    if (text.rfind("https://", 0) != 0 && text.rfind("http://", 0) != 0) {
        Log::Warning("Device: refusing to open " + text + ": not a web address");
        return false;
    }
    if (SDL_OpenURL(text.c_str()) != 0) {
        Log::Warning("Device: cannot open " + text + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
