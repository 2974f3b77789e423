#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// Content that cannot be loaded: names the file, the JSON pointer and what was expected.
class LoadError : public std::runtime_error {
public:
    LoadError(std::string file, std::string pointer, std::string expected)
        : std::runtime_error(Compose(file, pointer, expected)),
          file(std::move(file)), pointer(std::move(pointer)), expected(std::move(expected)) {}

    std::string file;
    std::string pointer;
    std::string expected;

private:
    static std::string Compose(const std::string& file, const std::string& pointer, const std::string& expected) {
        return file + ": " + (pointer.empty() ? std::string("/") : pointer) + ": " + expected;
    }
};

}  // namespace engine
