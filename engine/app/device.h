#pragma once
#include <string>
#include <string_view>

namespace engine {

// What the game asks of the device it runs on.
class Device {
public:
    // The application's version text, for example "1.0".
    static std::string Version();
    // The device's first preferred language as "en-us", or "" when it tells none.
    static std::string Language();
    // Opens a web address in the system's browser, never through a shell. False on failure.
    static bool OpenUrl(std::string_view url);
};

}  // namespace engine
