#pragma once
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace engine {
class Button;
class Node;
}  // namespace engine

namespace wirecity {

// The hidden way into the debug panel: a few quick taps on this object (the version label of
// the settings screen), or a key on a desktop. Both show the panel, and the key hides it again.
class DebugPanelOpener final : public engine::Component {
public:
    engine::Node* panel = nullptr;
    int tapsToOpen = 5;
    float tapInterval = 1.0f;  // seconds at most between two taps of one series
    int openKey = 0;           // 0: no key

    void Reflect(engine::FieldVisitor& v) override {
        v("panel", panel);
        v("tapsToOpen", tapsToOpen);
        v("tapInterval", tapInterval);
        v("openKey", openKey);
    }
    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

private:
    void OnClick();

    engine::Button* _button = nullptr;
    int _taps = 0;
    float _sinceLastTap = 0.0f;
};

}  // namespace wirecity
