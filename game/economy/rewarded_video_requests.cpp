/*
 * Links the reward requests to the publisher's SDK: a request from GoldController or
 * GiftController shows a video, and an earned one raises the matching approval on AdsController,
 * to which the same controller listens. No gold is paid here; a video that is unavailable or not
 * earned simply raises no approval.
 */
#include "game/economy/rewarded_video_requests.h"

#include "engine/core/log.h"
#include "engine/scene/container.h"
#include "engine/scene/type_registry.h"
#include "game/economy/gift_controller.h"
#include "game/economy/gold_controller.h"
#include "game/platform/publisher_sdk.h"
#include "game/services/ads_controller.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(RewardedVideoRequests);

void RewardedVideoRequests::Inject(engine::Container& container) { _sdk = container.Resolve<PublisherSdk>(); }

void RewardedVideoRequests::Awake() {
    GoldController::MultiplyGoldForAdRequested.Subscribe<&RewardedVideoRequests::OnMultiplyGoldForAdRequested>(this);
    GiftController::GiftOfGoldForAdRequested.Subscribe<&RewardedVideoRequests::OnGiftOfGoldForAdRequested>(this);
}

void RewardedVideoRequests::OnDestroy() {
    GoldController::MultiplyGoldForAdRequested.Unsubscribe<&RewardedVideoRequests::OnMultiplyGoldForAdRequested>(this);
    GiftController::GiftOfGoldForAdRequested.Unsubscribe<&RewardedVideoRequests::OnGiftOfGoldForAdRequested>(this);
}

// The amount is ignored, because GoldController works out the sum again on approval.
void RewardedVideoRequests::OnMultiplyGoldForAdRequested(int) {
    if (!_sdk || !_sdk->IsRewardedVideoReady()) {
        engine::Log::Info("RewardedVideoRequests: no rewarded video is ready; the stage's gold is not multiplied");
        return;
    }
    // The callback captures nothing, so it does not depend on this component still existing when
    // the video ends.
    _sdk->ShowRewardedVideo("MultiplyGold", [](bool earned) {
        if (earned) AdsController::MultiplyGoldForAdApproved.Raise();
    });
}

void RewardedVideoRequests::OnGiftOfGoldForAdRequested(int) {
    if (!_sdk || !_sdk->IsRewardedVideoReady()) {
        engine::Log::Info("RewardedVideoRequests: no rewarded video is ready; the gift stays open");
        return;
    }
    _sdk->ShowRewardedVideo("GoldGift", [](bool earned) {
        // GiftController moves on only after this approval, so an unearned video leaves the same
        // gift current.
        if (earned) AdsController::GiftOfGoldForAdApproved.Raise();
    });
}

}  // namespace wirecity
