/*
 * Mirrors the state of LocalPublisherSdk on screen. LateUpdate polls the SDK each frame and sets
 * the visibility of the four groups, the countdowns and the progress bar from it. Button handlers
 * just pass the player's answer to the SDK, so the picture follows at a later LateUpdate. No
 * advert state is kept here.
 */
#include "game/ui/house_advert_screen.h"

#include <cmath>
#include <string>

#include "engine/scene/container.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/flow/stages_controller.h"
#include "game/platform/local_publisher_sdk.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(HouseAdvertScreen);

namespace {

void Show(engine::CanvasGroup* group, bool shown) {
    if (!group) return;
    group->alpha = shown ? 1.0f : 0.0f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
}

// Rounds up, so 2.1 seconds left reads "3" and "0" appears only once the time has run out.
std::string Seconds(float remaining) { return std::to_string(static_cast<int>(std::ceil(remaining))); }

}  // namespace

void HouseAdvertScreen::Reflect(engine::FieldVisitor& v) {
    v("interstitial", interstitial);
    v("interstitialCountdown", interstitialCountdown);
    v("interstitialClose", interstitialClose);
    v("rewarded", rewarded);
    v("rewardedCountdown", rewardedCountdown);
    v("rewardedProgress", rewardedProgress);
    v("rewardedClose", rewardedClose);
    v("banner", banner);
    v("ratePrompt", ratePrompt);
    v("rateButton", rateButton);
    v("laterButton", laterButton);
}

void HouseAdvertScreen::Inject(engine::Container& container) { _sdk = container.Resolve<LocalPublisherSdk>(); }

void HouseAdvertScreen::Awake() {
    // Both close buttons share one handler, since the SDK is told to close whichever advert is on
    // show.
    for (engine::Button* close : {interstitialClose, rewardedClose}) {
        if (close) close->onClick.Subscribe<&HouseAdvertScreen::OnClose>(this);
    }
    if (rateButton) rateButton->onClick.Subscribe<&HouseAdvertScreen::OnRate>(this);
    if (laterButton) laterButton->onClick.Subscribe<&HouseAdvertScreen::OnLater>(this);
    // Needed because LateUpdate returns early without an SDK and would then leave the groups as
    // authored.
    for (engine::CanvasGroup* group : {interstitial, rewarded, banner, ratePrompt}) Show(group, false);
    StagesController::LoadingMenuStarted.Subscribe<&HouseAdvertScreen::OnLoadingMenuStarted>(this);
}

void HouseAdvertScreen::OnDestroy() {
    for (engine::Button* close : {interstitialClose, rewardedClose}) {
        if (close) close->onClick.Unsubscribe<&HouseAdvertScreen::OnClose>(this);
    }
    if (rateButton) rateButton->onClick.Unsubscribe<&HouseAdvertScreen::OnRate>(this);
    if (laterButton) laterButton->onClick.Unsubscribe<&HouseAdvertScreen::OnLater>(this);
    StagesController::LoadingMenuStarted.Unsubscribe<&HouseAdvertScreen::OnLoadingMenuStarted>(this);
}

void HouseAdvertScreen::LateUpdate(float) {
    if (!_sdk) return;
    const auto advert = _sdk->advertOnShow();
    // At most one of the two advert groups is shown, and the banner and rating prompt give way to
    // either. They come back once the advert ends if the SDK still reports them.
    Show(interstitial, advert && !advert->rewarded);
    Show(rewarded, advert && advert->rewarded);
    Show(banner, _sdk->isBannerShown() && !advert);
    Show(ratePrompt, _sdk->isRatePromptOpen() && !advert);
    // Must come after the Show calls, so that the frame in which an advert has ended still hides
    // its group.
    if (!advert) return;
    if (advert->rewarded) {
        if (rewardedCountdown) rewardedCountdown->text = "Reward in " + Seconds(advert->remaining);
        // The bar fills as time runs down: with a length of 20 and 5 remaining, it stands at 0.75.
        // The length test prevents a division by zero.
        if (rewardedProgress && advert->length > 0.0f) rewardedProgress->fillAmount = 1.0f - advert->remaining / advert->length;
    } else if (interstitialCountdown) {
        interstitialCountdown->text = Seconds(advert->remaining);
    }
}

void HouseAdvertScreen::OnClose() {
    if (_sdk) _sdk->CloseAdvert();
}

void HouseAdvertScreen::OnRate() {
    if (_sdk) _sdk->CloseRatePrompt(true);
}

void HouseAdvertScreen::OnLater() {
    if (_sdk) _sdk->CloseRatePrompt(false);
}

// Sends the same answer as the later button, without first checking whether the prompt is open.
void HouseAdvertScreen::OnLoadingMenuStarted() { OnLater(); }

}  // namespace wirecity
