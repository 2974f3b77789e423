/*
 * Presents a gold gift from its announcement to its end, with GiftController's events driving the
 * widgets. A ready gift may reveal GiftReadyButton, whose click requests opening; GiftOfGoldOpened
 * then opens the claim window and fills in the amount. The claim and miss buttons raise requests,
 * and the widgets react once the controller reports the gift claimed or missed.
 */
#include "game/ui/gift_window.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/time.h"
#include "engine/scene/container.h"
#include "engine/scene/node.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "game/economy/gift_controller.h"
#include "game/platform/publisher_sdk.h"
#include "game/ui/gold_widgets.h"
#include "game/ui/window.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(GiftReadyButton);
ENGINE_REGISTER_COMPONENT(GiftReadyNotification);
ENGINE_REGISTER_COMPONENT(GiftClaimWindow);
ENGINE_REGISTER_COMPONENT(GiftAmountLabel);

void GiftReadyButton::Inject(engine::Container& container) { _sdk = container.Resolve<PublisherSdk>(); }

void GiftReadyButton::Awake() {
    _group = GetComponent<engine::CanvasGroup>();
    _button = GetComponent<engine::Button>();
    // Hidden from the start, so the button cannot be seen or pressed before a gift is announced.
    if (_group) ShowGroup(*_group, false);
    if (_button) _button->onClick.Subscribe<&GiftReadyButton::OnClick>(this);
    GiftController::GiftOfGoldReady.Subscribe<&GiftReadyButton::OnGiftReady>(this);
    GiftController::GiftOfGoldClaimed.Subscribe<&GiftReadyButton::OnGiftGone>(this);
    GiftController::GiftOfGoldMissed.Subscribe<&GiftReadyButton::OnGiftGone>(this);
}

void GiftReadyButton::OnDestroy() {
    if (_button) _button->onClick.Unsubscribe<&GiftReadyButton::OnClick>(this);
    GiftController::GiftOfGoldReady.Unsubscribe<&GiftReadyButton::OnGiftReady>(this);
    GiftController::GiftOfGoldClaimed.Unsubscribe<&GiftReadyButton::OnGiftGone>(this);
    GiftController::GiftOfGoldMissed.Unsubscribe<&GiftReadyButton::OnGiftGone>(this);
}

void GiftReadyButton::OnGiftReady(int) {
    // Video readiness is read once, when the gift is announced. A later change in readiness does
    // not show or hide the button; a missing SDK counts as not ready.
    const bool shown = _sdk && _sdk->IsRewardedVideoReady();
    if (_group) ShowGroup(*_group, shown);
    // Raised even when the button stays hidden, with false as the second value, so listeners can
    // tell an offered gift from one that had no video.
    GoldGiftLocation.Raise(RewardedVideoType::GoldGift, shown);
}

void GiftReadyButton::OnGiftGone(int) {
    if (_group) ShowGroup(*_group, false);
}

void GiftReadyButton::OnClick() { OpenGiftRequested.Raise(); }

void GiftReadyNotification::Update(float) {
    // The sine's argument grows by 2.5 pi per second, which gives a period of 0.8 seconds: at time
    // 0.2 the scale is 1.15, at 0.4 it is back to 1, and at 0.6 it is 0.85.
    const float scale = 1.0f + 0.15f * std::sin(2.5f * std::numbers::pi_v<float> * engine::Time::time);
    // Replaces the node's local scale on all axes, so a scale authored on this node is lost; put
    // it on a parent or child instead.
    node().SetLocalScale(engine::Vec3(scale));
}

void GiftClaimWindow::Awake() {
    _window = GetComponent<Window>();
    if (claimButton) claimButton->onClick.Subscribe<&GiftClaimWindow::OnGiftClaimPressed>(this);
    if (missButton) missButton->onClick.Subscribe<&GiftClaimWindow::OnGiftMissPressed>(this);
    GiftController::GiftOfGoldOpened.Subscribe<&GiftClaimWindow::OnGiftOpened>(this);
    GiftController::GiftOfGoldClaimed.Subscribe<&GiftClaimWindow::OnGiftGone>(this);
    GiftController::GiftOfGoldMissed.Subscribe<&GiftClaimWindow::OnGiftGone>(this);
}

void GiftClaimWindow::OnDestroy() {
    if (claimButton) claimButton->onClick.Unsubscribe<&GiftClaimWindow::OnGiftClaimPressed>(this);
    if (missButton) missButton->onClick.Unsubscribe<&GiftClaimWindow::OnGiftMissPressed>(this);
    GiftController::GiftOfGoldOpened.Unsubscribe<&GiftClaimWindow::OnGiftOpened>(this);
    GiftController::GiftOfGoldClaimed.Unsubscribe<&GiftClaimWindow::OnGiftGone>(this);
    GiftController::GiftOfGoldMissed.Unsubscribe<&GiftClaimWindow::OnGiftGone>(this);
}

// The window stays open after the press; OnGiftGone closes it when the claim is confirmed.
void GiftClaimWindow::OnGiftClaimPressed() { GiftClaimRequested.Raise(); }

void GiftClaimWindow::OnGiftMissPressed() { GiftMissRequested.Raise(); }

void GiftClaimWindow::OnGiftOpened(int) {
    if (_window) _window->Open();
}

void GiftClaimWindow::OnGiftGone(int) {
    // A gift can be claimed or missed without this window having been opened, hence the IsOpened
    // test.
    if (_window && _window->IsOpened()) _window->Close();
}

void GiftAmountLabel::Awake() {
    _label = GetComponentInChildren<engine::Label>(true);
    GiftController::GiftOfGoldOpened.Subscribe<&GiftAmountLabel::OnGiftOpened>(this);
}

void GiftAmountLabel::OnDestroy() { GiftController::GiftOfGoldOpened.Unsubscribe<&GiftAmountLabel::OnGiftOpened>(this); }

void GiftAmountLabel::OnGiftOpened(int amount) {
    if (_label) _label->text = std::to_string(amount);
}

}  // namespace wirecity
