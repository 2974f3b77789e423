// Any bytes as a --script file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/app/script.h"
#include "engine/data/load_error.h"

// Only a LoadError counts as a script properly refused; any other exception leaves the function
// and stops the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        engine::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    } catch (const engine::LoadError&) {
    }
    return 0;
}
