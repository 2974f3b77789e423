// Any bytes as a template, built into a scene of its own.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/data/load_error.h"
#include "engine/scene/container.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/template_instancer.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& content = wirecity::fuzz::ContentFolder();
    wirecity::fuzz::WriteFile(content / "fuzz/template.json", data, size);
    engine::Resources resources(content);
    engine::Scene scene("Fuzz", resources);
    std::vector<engine::Component*> created;
    try {
        // The scene takes the nodes with it when it ends.
        engine::TemplateInstancer(scene).Instantiate("fuzz/template", scene.root(), created);
    } catch (const engine::LoadError&) {
    }
    return 0;
}
