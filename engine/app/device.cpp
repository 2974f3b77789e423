/*
 * Answers the game's questions to the desktop through SDL: its language, and the opening of web
 * addresses. OpenUrl goes through the scheme test, the search for an opener and SDL's own result
 * in turn, and the first that fails logs a warning and ends the call.
 */
#include "engine/app/device.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/format.h"
#include "engine/core/log.h"

namespace engine {

std::string Device::Version() { return WIRECITY_VERSION; }

std::string Device::Language() const {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return {};
    std::string code;
    // SDL ends the list with an entry whose language is null. The country may be null as well:
    // "en" with "US" gives "en-us", "en" alone gives "en".
    if (locales[0].language) {
        code = ToLower(locales[0].language);
        if (locales[0].country) code.append("-").append(ToLower(locales[0].country));
    }
    // The list is one allocation, freed after its strings have been copied into code.
    SDL_free(locales);
    return code;
}

namespace {

// SDL hands a desktop address to xdg-open in a detached child and reports success whether or not
// the program exists, so its absence is checked here.
bool HasUrlOpener() {
#ifdef __linux__
    const char* path = std::getenv("PATH");
    if (!path) return false;
    for (const std::string& folder : Split(path, ':')) {
        if (folder.empty()) continue;
        if (access((std::filesystem::path(folder) / "xdg-open").c_str(), X_OK) == 0) return true;
    }
    return false;
#else
    return true;
#endif
}

}  // namespace

bool Device::OpenUrl(std::string_view url) {
    const std::string text(url);
    if (text.rfind("https://", 0) != 0 && text.rfind("http://", 0) != 0) {
        Log::Warning("Device: refusing to open " + text + ": not a web address");
        return false;
    }
    if (!HasUrlOpener()) {
        Log::Warning("Device: cannot open " + text + ": no xdg-open on the PATH");
        return false;
    }
    if (SDL_OpenURL(text.c_str()) != 0) {
        Log::Warning("Device: cannot open " + text + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
