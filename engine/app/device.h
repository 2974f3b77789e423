#pragma once
#include <string>
#include <string_view>

namespace engine {

// What the game asks of the device it runs on. The application registers one in its container;
// tests register their own to play another device.
class Device {
public:
    virtual ~Device() = default;
    // The application's version text, for example "1.0".
    static std::string Version();
    // The device's first preferred language as "en-us" or "en", or "" when it tells none.
    virtual std::string Language() const;
    // Opens a web address in the system's browser, never through a shell. False on failure.
    virtual bool OpenUrl(std::string_view url);
};

}  // namespace engine
