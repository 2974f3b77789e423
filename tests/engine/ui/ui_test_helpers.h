#pragma once
#include <string>

#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/test_scene.h"

namespace engine::testing {

// A widget node under parent with its rectangle set.
inline Node& Widget(Scene& scene, Node& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax,
                    Vec2 position, Vec2 sizeDelta, Vec2 pivot = Vec2(0.5f)) {
    Node& node = scene.CreateNode(name, &parent);
    auto& rect = node.AddComponent<RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.anchoredPosition = position;
    rect.sizeDelta = sizeDelta;
    rect.pivot = pivot;
    return node;
}

// Presses and releases the pointer over two frames each, as a finger tap would.
inline void Tap(wirecity::testing::TestScene& scene, Vec2 at, Vec2 releaseAt) {
    Input::InjectPointer(PointerPhase::Began, at);
    scene.Step();
    Input::InjectPointer(PointerPhase::Ended, releaseAt);
    scene.Step();
}

}  // namespace engine::testing
