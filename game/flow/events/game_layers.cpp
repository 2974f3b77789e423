#include "engine/scene/layers.h"

namespace wirecity {
namespace {

// Indices are part of saved content: append, never reorder.
constexpr std::string_view kLayerNames[] = {
    "Default", "TransparentFX", "IgnoreRaycast", "Ground", "StageFloor", "StageBounds", "Obstacles",
    "Cable", "CableTip", "AttachementPoint", "UI", "Neon", "City", "Laser",
};

// Named before main, as components register themselves, so every program and test that links
// the game loads its templates with the same layers.
const bool kLayersNamed = [] {
    for (int i = 0; i < static_cast<int>(std::size(kLayerNames)); ++i) engine::Layers::Name(i, kLayerNames[i]);
    return true;
}();

}  // namespace
}  // namespace wirecity
