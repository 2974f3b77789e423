/*
 * Sets up rewarded-video offers when their window opens and reports each opening with the offer's
 * type and readiness. The button asks the SDK at that moment, while the canvas group uses the last
 * availability it was told of. Neither changes its controls while the window stays open. A
 * separate component animates an offer's scale.
 */
#include "game/services/rewarded_video_offers.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "game/platform/publisher_sdk.h"
#include "game/ui/window.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(RewardedVideoButton);
ENGINE_REGISTER_COMPONENT(RewardedVideoCanvasGroup);
ENGINE_REGISTER_COMPONENT(RewardedButtonAnimation);

void RewardedVideoButton::Inject(engine::Container& container) { _sdk = &container.Require<PublisherSdk>(*this); }

void RewardedVideoButton::Awake() {
    _button = GetComponent<engine::Button>();
    _parentWindow = GetComponentInParent<Window>();
    // Without a parent window there is no opening to react to: the button keeps its authored state
    // and nothing is reported.
    if (_parentWindow) _parentWindow->Opened.Subscribe<&RewardedVideoButton::OnWindowOpened>(this);
}

void RewardedVideoButton::OnDestroy() {
    if (_parentWindow) _parentWindow->Opened.Unsubscribe<&RewardedVideoButton::OnWindowOpened>(this);
}

void RewardedVideoButton::OnWindowOpened() {
    const bool ready = _sdk->IsRewardedVideoReady();
    if (_button) _button->interactable = ready;
    RewardedLocation.Raise(adType, ready);
}

void RewardedVideoCanvasGroup::Inject(engine::Container& container) {
    _sdk = &container.Require<PublisherSdk>(*this);
}

void RewardedVideoCanvasGroup::Awake() {
    _canvasGroup = GetComponent<engine::CanvasGroup>();
    _parentWindow = GetComponentInParent<Window>();
    if (_parentWindow) _parentWindow->Opened.Subscribe<&RewardedVideoCanvasGroup::OnWindowOpened>(this);
    // Availability is recorded from here on, even while the window is closed; until the first
    // notice the offer counts as not ready.
    _sdk->RewardedVideoAvailabilityChanged.Subscribe<&RewardedVideoCanvasGroup::OnAvailabilityChanged>(this);
}

void RewardedVideoCanvasGroup::OnDestroy() {
    if (_parentWindow) _parentWindow->Opened.Unsubscribe<&RewardedVideoCanvasGroup::OnWindowOpened>(this);
    _sdk->RewardedVideoAvailabilityChanged.Unsubscribe<&RewardedVideoCanvasGroup::OnAvailabilityChanged>(this);
}

void RewardedVideoCanvasGroup::OnWindowOpened() {
    if (_canvasGroup) {
        _canvasGroup->interactable = _rewardedIsReady;
        // An invisible group must also let touches through, or it would block the controls beneath
        // it.
        _canvasGroup->blocksRaycasts = _rewardedIsReady;
        _canvasGroup->alpha = _rewardedIsReady ? 1.0f : 0.0f;
    }
    RewardedLocation.Raise(adType, _rewardedIsReady);
}

void RewardedButtonAnimation::Awake() { _transformCached = &node(); }

void RewardedButtonAnimation::Update(float) {
    // The absolute value keeps the scale from dropping below 1 and gives a peak about every 1.05
    // seconds (pi / 3). It is computed from the clock, not accumulated, so the frame rate doesn't
    // alter the pace.
    const float scale = 1.0f + std::abs(std::sin(engine::Time::time * _animationSpeed)) * _maxScale;
    _transformCached->SetLocalScale(engine::Vec3(scale));
}

}  // namespace wirecity
