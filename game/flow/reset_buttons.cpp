/*
 * Turns clicks on three kinds of button into static events for other code to act on; nothing is
 * reset or skipped here. Each component subscribes in Awake and undoes the same subscriptions in
 * OnDestroy, because static events outlive it and would otherwise keep calling a destroyed object.
 * The start and finish of a segment switch the reset and skip buttons, while the restart button
 * depends on the stage's result and a short timer.
 */
#include "game/flow/reset_buttons.h"

#include "engine/scene/container.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "game/platform/publisher_sdk.h"
#include "game/ui/window.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(ResetSegmentButton);
ENGINE_REGISTER_COMPONENT(RestartSegmentAfterFailButton);
ENGINE_REGISTER_COMPONENT(SkipSegmentButton);

void ResetSegmentButton::Awake() {
    _button = GetComponent<engine::Button>();
    // Without a Button on the node no click arrives, but the segment events still do, so their
    // handlers test _button again.
    if (_button) _button->onClick.Subscribe<&ResetSegmentButton::OnClick>(this);
    SegmentsController::SegmentStarted.Subscribe<&ResetSegmentButton::OnSegmentStarted>(this);
    SegmentsController::SegmentFinished.Subscribe<&ResetSegmentButton::OnSegmentFinished>(this);
}

void ResetSegmentButton::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe<&ResetSegmentButton::OnClick>(this);
    SegmentsController::SegmentStarted.Unsubscribe<&ResetSegmentButton::OnSegmentStarted>(this);
    SegmentsController::SegmentFinished.Unsubscribe<&ResetSegmentButton::OnSegmentFinished>(this);
}

void ResetSegmentButton::OnSegmentStarted(SegmentView*, int) {
    if (_button) _button->interactable = true;
}

void ResetSegmentButton::OnSegmentFinished(SegmentView*, int) {
    if (_button) _button->interactable = false;
}

void RestartSegmentAfterFailButton::Awake() {
    _button = GetComponent<engine::Button>();
    // The graphic the button names comes first, then one on this node; with neither, the stage's
    // result changes nothing.
    _image = _button && _button->targetGraphic ? _button->targetGraphic : GetComponent<engine::Graphic>();
    // Without a Window above it the timer is never set back, so only the first second of updates
    // blocks clicks.
    _parentWindow = GetComponentInParent<Window>();
    if (_button) _button->onClick.Subscribe<&RestartSegmentAfterFailButton::OnClick>(this);
    if (_parentWindow) _parentWindow->Opened.Subscribe<&RestartSegmentAfterFailButton::OnWindowOpened>(this);
    StagesController::StageFinished.Subscribe<&RestartSegmentAfterFailButton::OnStageFinished>(this);
}

void RestartSegmentAfterFailButton::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe<&RestartSegmentAfterFailButton::OnClick>(this);
    if (_parentWindow) _parentWindow->Opened.Unsubscribe<&RestartSegmentAfterFailButton::OnWindowOpened>(this);
    StagesController::StageFinished.Unsubscribe<&RestartSegmentAfterFailButton::OnStageFinished>(this);
}

// Runs on below zero without harm, since OnClick asks only whether it is still positive.
void RestartSegmentAfterFailButton::Update(float dt) { _interactiveTimer -= dt; }

void RestartSegmentAfterFailButton::OnClick() {
    // A click 0.4 s after the window opened finds about 0.6 left and is dropped.
    if (_interactiveTimer > 0.0f) return;
    RestartRequested.Raise();
}

void RestartSegmentAfterFailButton::OnStageFinished(int, bool success) {
    if (_image) _image->raycastTarget = !success;
}

// Has to run before the first segment starts, as OnSegmentStarted uses _sdk without a null test.
void SkipSegmentButton::Inject(engine::Container& container) { _sdk = &container.Require<PublisherSdk>(*this); }

void SkipSegmentButton::Awake() {
    _button = GetComponent<engine::Button>();
    if (_button) _button->onClick.Subscribe<&SkipSegmentButton::OnClick>(this);
    SegmentsController::SegmentStarted.Subscribe<&SkipSegmentButton::OnSegmentStarted>(this);
    SegmentsController::SegmentFinished.Subscribe<&SkipSegmentButton::OnSegmentFinished>(this);
}

void SkipSegmentButton::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe<&SkipSegmentButton::OnClick>(this);
    SegmentsController::SegmentStarted.Unsubscribe<&SkipSegmentButton::OnSegmentStarted>(this);
    SegmentsController::SegmentFinished.Unsubscribe<&SkipSegmentButton::OnSegmentFinished>(this);
}

void SkipSegmentButton::OnSegmentStarted(SegmentView*, int) {
    // Asked once per segment start: a video that becomes ready later leaves the button off until
    // the next start.
    const bool ready = _sdk->IsRewardedVideoReady();
    if (_button) _button->interactable = ready;
    // Raised whether or not a video is ready, so listeners also learn of the places where none
    // could be offered.
    SkipSegmentLocation.Raise(RewardedVideoType::SkipSegment, ready);
}

void SkipSegmentButton::OnSegmentFinished(SegmentView*, int) {
    if (_button) _button->interactable = false;
}

void SkipSegmentButton::OnClick() {
    // Switched off before the event goes out, so a second click can't ask again before another
    // segment starts.
    if (_button) _button->interactable = false;
    SkipSegmentForAdRequested.Raise();
}

}  // namespace wirecity
