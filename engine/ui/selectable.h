#pragma once
#include "engine/core/math.h"
#include "engine/ui/graphic.h"

namespace engine {

// A widget that reacts to touches: it tints its target graphic for the normal, pressed and
// disabled looks. It is interactable when it says so, its node is active and no canvas group
// above it refuses interaction.
class Selectable : public Component {
public:
    bool interactable = true;
    Graphic* targetGraphic = nullptr;  // default: the graphic on the same node
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedColor{0.75f, 0.75f, 0.75f, 1.0f};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};

    void Reflect(FieldVisitor& v) override {
        v("interactable", interactable);
        v("targetGraphic", targetGraphic);
        v("normalColor", normalColor);
        v("pressedColor", pressedColor);
        v("disabledColor", disabledColor);
    }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate(float dt) override;

    bool IsInteractable() const;
    bool isPressed() const { return _pressed; }
    // The tint the look asks for now.
    Color CurrentTint() const;

    // Called by the interface system.
    void SetPressed(bool pressed) { _pressed = pressed; }
    virtual void OnPointerDown() {}
    virtual void OnPointerClick() {}

private:
    bool _pressed = false;
};

}  // namespace engine
