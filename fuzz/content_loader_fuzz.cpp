// Any bytes as a content document, loaded as an asset of whatever type it names.
#include <cstddef>
#include <cstdint>

#include "engine/data/load_error.h"
#include "engine/scene/resources.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& content = wirecity::fuzz::ContentFolder();
    wirecity::fuzz::WriteFile(content / "fuzz/asset.json", data, size);
    engine::Resources resources(content);
    try {
        resources.LoadAsset("fuzz/asset");
    } catch (const engine::LoadError&) {
    }
    return 0;
}
