/*
 * Moves the node between its resting place and a point 30 units below it, driven by the Opened and
 * Closed events of a Window found through its parents. Awake records the resting place and
 * subscribes, the handlers choose the direction and the starting end, and Update steps until the
 * other end is reached. Without a Window nothing is subscribed and the node stays put.
 */
#include "game/ui/window_pop_up_animation.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "game/ui/window.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(WindowPopUpAnimation);

void WindowPopUpAnimation::Awake() {
    _startingLocalPosition = node().localPosition();
    _parentWindow = GetComponentInParent<Window>();
    if (!_parentWindow) return;
    _parentWindow->Opened.Subscribe<&WindowPopUpAnimation::OnOpened>(this);
    _parentWindow->Closed.Subscribe<&WindowPopUpAnimation::OnClosed>(this);
}

void WindowPopUpAnimation::OnDestroy() {
    if (!_parentWindow) return;
    _parentWindow->Opened.Unsubscribe<&WindowPopUpAnimation::OnOpened>(this);
    _parentWindow->Closed.Unsubscribe<&WindowPopUpAnimation::OnClosed>(this);
}

void WindowPopUpAnimation::OnOpened() {
    _animating = true;
    _showing = true;
    _animationTimer = 0.0f;
}

void WindowPopUpAnimation::OnClosed() {
    _animating = true;
    _showing = false;
    _animationTimer = 1.0f;
}

void WindowPopUpAnimation::Update(float dt) {
    if (!_animating) return;
    _animationTimer = std::clamp(_animationTimer + dt * _animationSpeed * (_showing ? 1.0f : -1.0f), 0.0f, 1.0f);
    // Computed from the resting place each time, so no error builds up: at timer 0.25 the node
    // sits 30 * 0.75 = 22.5 units low.
    node().SetLocalPosition(_startingLocalPosition +
                            engine::Vec3(0.0f, -_positionDisplacement, 0.0f) * (1.0f - _animationTimer));
    // The clamp above yields exactly 0 or 1 at the ends, so comparing floats with == works here.
    if ((_showing && _animationTimer == 1.0f) || (!_showing && _animationTimer == 0.0f)) _animating = false;
}

}  // namespace wirecity
