// Any bytes as a shader of content/shaders, which may include the game's own shaders.
#include <cstddef>
#include <cstdint>

#include "engine/data/load_error.h"
#include "engine/render/shader_source.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto folder = [] {
        // The game's shaders beside the input, so its includes resolve.
        const auto made = wirecity::fuzz::ContentFolder() / "fuzz/shaders";
        std::filesystem::create_directories(made);
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(WIRECITY_CONTENT) / "shaders")) {
            std::filesystem::create_symlink(entry.path(), made / entry.path().filename());
        }
        return made;
    }();
    wirecity::fuzz::WriteFile(folder / "fuzz.glsl", data, size);
    try {
        const engine::ShaderSource source = engine::ShaderSource::Load(folder, "fuzz");
        for (int pass = 0; pass < source.passes && pass < 4; ++pass) {
            source.Compose("VERTEX", source.keywords, pass, false);
            source.Compose("FRAGMENT", source.keywords, pass, true);
        }
    } catch (const engine::LoadError&) {
    }
    return 0;
}
