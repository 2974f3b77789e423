/*
 * Fades a panel by moving one timer up or down ten units a second and showing it, clamped to 0..1,
 * as the group's alpha. Inject must come before Awake, which reads the store and finds the group
 * the other methods use. Open and Close set the state and the timer, and Update carries the fade
 * on. Timer values outside 0..1 serve as waiting time.
 */
#include "game/ui/window.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/canvas_group.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(Window);

namespace {
constexpr const char* kHudHiddenKey = "HUD_Hidden";
}

void Window::Inject(engine::Container& container) { _store = &container.Require<engine::KeyValueStore>(*this); }

void Window::Awake() {
    _canvasGroup = GetComponent<engine::CanvasGroup>();
    // A panel authored without a group gets one, so the fade has something to act on.
    if (!_canvasGroup) _canvasGroup = &node().AddComponent<engine::CanvasGroup>();
    // Only the debug tools write the switch, before the scene loads.
    _hudHidden = _store->GetInt(kHudHiddenKey, 0) == 1;
    // Only the flag is set: the timer stays at 0, so Update fades the panel in and no Opened is
    // raised.
    if (openOnStart) _isOpened = true;
    _canvasGroup->alpha = std::clamp(_animationTimer, 0.0f, 1.0f);
}

void Window::SetLive(bool live) {
    _canvasGroup->interactable = live;
    _canvasGroup->blocksRaycasts = live;
}

void Window::Open() {
    SetLive(true);
    _isOpened = true;
    _animationTimer = skipAnimation ? 1.0f : 0.0f;
    _canvasGroup->alpha = _animationTimer;
    Opened.Raise();
}

void Window::Open(float delay) {
    _isOpened = true;
    // A delay of 0.5 s starts the timer at -5, so alpha stays 0 for half a second and reaches 1 a
    // tenth later.
    _animationTimer = -_animationSpeed * delay;
}

void Window::Close() {
    SetLive(false);
    _isOpened = false;
    _animationTimer = skipAnimation ? 0.0f : 1.0f;
    _canvasGroup->alpha = _animationTimer;
    _closedFrame = engine::Time::frameCount;
    Closed.Raise();
}

void Window::Close(float delay) {
    Close();
    // Must follow Close(), which sets the timer itself. A delay of 0.5 s gives 6, shown as alpha 1
    // until the timer has fallen back to 1.
    _animationTimer = 1.0f + _animationSpeed * delay;
}

bool Window::IsOpenedThisFrame() const { return _isOpened || _closedFrame == engine::Time::frameCount; }

void Window::Update(float dt) {
    _animationTimer += dt * (_isOpened ? _animationSpeed : -_animationSpeed);
    _canvasGroup->alpha = std::clamp(_animationTimer, 0.0f, 1.0f);
    if (_isOpened && !_canvasGroup->interactable && _canvasGroup->alpha == 1.0f) SetLive(true);
    // Comes last, so the test above still sees the fade's own alpha and a hidden window turns
    // interactive as usual.
    if (_hudHidden) _canvasGroup->alpha = 0.0f;
}

}  // namespace wirecity
