/*
 * Forwards a button's click to the RaiseClaim of the derived class, passing the authored
 * multiplied flag.
 */
#include "game/ui/claim_button.h"

#include "engine/scene/container.h"
#include "engine/ui/button.h"
#include "game/platform/publisher_sdk.h"

namespace wirecity {

void ClaimButton::Inject(engine::Container& container) { _sdk = container.Resolve<PublisherSdk>(); }

void ClaimButton::Update(float) {
    // Polled each frame for the multiplied button alone; without an SDK it stays disabled.
    if (multiplied && _button) _button->interactable = _sdk && _sdk->IsRewardedVideoReady();
}

void ClaimButton::Awake() {
    _button = GetComponent<engine::Button>();
    if (_button) _button->onClick.Subscribe<&ClaimButton::OnClick>(this);
}

void ClaimButton::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe<&ClaimButton::OnClick>(this);
}

}  // namespace wirecity
