/*
 * Decides when adverts are shown and passes each one to the publisher SDK. Interstitials follow
 * game progress: between segments at once, and after a stage through a short countdown in Update.
 * Requests for rewarded videos arrive as events from buttons and economy controllers and meet in
 * ShowRewardedVideo. A fully watched video comes back as an approval event, which leaves granting
 * the reward to its listeners.
 */
#include "game/services/ads_controller.h"

#include "engine/core/log.h"
#include "engine/scene/container.h"
#include "engine/scene/type_registry.h"
#include "game/cities/cities_controller.h"
#include "game/economy/gift_controller.h"
#include "game/economy/gold_controller.h"
#include "game/flow/reset_buttons.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "game/platform/publisher_sdk.h"

namespace wirecity {

ENGINE_REGISTER_COMPONENT(AdsController);

namespace {

// Ties each video type to the event that approves its reward. The events are static members, so
// the pointer stays valid however late the video ends. Null means there is nothing to approve, and
// ShowRewardedVideo then shows nothing.
Event<>* ApprovalOf(RewardedVideoType type) {
    switch (type) {
        case RewardedVideoType::SkipSegment: return &AdsController::SkipSegmentForAdApproved;
        case RewardedVideoType::GoldGift: return &AdsController::GiftOfGoldForAdApproved;
        case RewardedVideoType::MultiplyGold: return &AdsController::MultiplyGoldForAdApproved;
        case RewardedVideoType::CityComplete: return &AdsController::CityCompletedAdApproved;
        case RewardedVideoType::DistrictComplete: return &AdsController::DistrictCompletedAdApproved;
        case RewardedVideoType::None: break;
    }
    return nullptr;
}

}  // namespace

const std::string& NeonAdLocations::Of(RewardedVideoType type) {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    switch (type) {
        case RewardedVideoType::SkipSegment: return RV_SKIP_STAGE;
        case RewardedVideoType::GoldGift: return RV_GOLD_GIFT;
        case RewardedVideoType::MultiplyGold: return RV_GOLD_MULTIPLY;
        case RewardedVideoType::CityComplete: return RV_CITY_COMPLETE;
        case RewardedVideoType::DistrictComplete: return RV_DISTRICT_COMPLETE;
        case RewardedVideoType::None: break;
    }
    return none;
}

void AdsController::Inject(engine::Container& container) { _sdk = &container.Require<PublisherSdk>(*this); }

// Each subscription here needs its counterpart in OnDestroy, since the events are static and
// outlive this component.
void AdsController::Awake() {
    StagesController::LoadingMenuStarted.Subscribe<&AdsController::OnLoadingStarted>(this);
    SegmentsController::SegmentsProgressChanged.Subscribe<&AdsController::OnSegmentsProgressChanged>(this);
    SkipSegmentButton::SkipSegmentForAdRequested.Subscribe<&AdsController::OnSkipStageRequested>(this);
    CitiesController::RequestRewardedVideoForDestrictFinished.Subscribe<&AdsController::OnParcelVideoRequested>(this);
    CitiesController::RequestRewardedVideoForCityFinished.Subscribe<&AdsController::OnCityVideoRequested>(this);
    GiftController::GiftOfGoldForAdRequested.Subscribe<&AdsController::OnGoldGiftRequested>(this);
    GoldController::MultiplyGoldForAdRequested.Subscribe<&AdsController::OnMultiplyGoldRequested>(this);
}

void AdsController::OnDestroy() {
    StagesController::LoadingMenuStarted.Unsubscribe<&AdsController::OnLoadingStarted>(this);
    SegmentsController::SegmentsProgressChanged.Unsubscribe<&AdsController::OnSegmentsProgressChanged>(this);
    SkipSegmentButton::SkipSegmentForAdRequested.Unsubscribe<&AdsController::OnSkipStageRequested>(this);
    CitiesController::RequestRewardedVideoForDestrictFinished.Unsubscribe<&AdsController::OnParcelVideoRequested>(this);
    CitiesController::RequestRewardedVideoForCityFinished.Unsubscribe<&AdsController::OnCityVideoRequested>(this);
    GiftController::GiftOfGoldForAdRequested.Unsubscribe<&AdsController::OnGoldGiftRequested>(this);
    GoldController::MultiplyGoldForAdRequested.Unsubscribe<&AdsController::OnMultiplyGoldRequested>(this);
}

void AdsController::Start() { _sdk->ShowBanner(); }

void AdsController::OnLoadingStarted() {
    // Readiness is asked now only: an advert that turns ready during the delay waits for the next stage.
    if (!_sdk->IsInterstitialReady()) return;
    _interScheduled = true;
    // A second notice during the countdown starts the delay again from zero.
    _interElapsed = 0.0f;
}

void AdsController::Update(float dt) {
    if (!_interScheduled) return;
    // Counted up as the stage's loading delay is: the two equal delays end on the same frame,
    // and this controller, updated first, shows the advert before the next stage is built.
    _interElapsed += dt;
    if (_interElapsed < _interDelayTime) return;
    // Cleared before the attempt, so an advert the SDK refuses is not tried again on every
    // following frame.
    _interScheduled = false;
    const std::string& location = NeonAdLocations::INTER_STAGE_FINISHED;
    // The impression is raised only once the SDK has accepted the advert. The callback captures
    // nothing and uses static members alone, so it does not depend on this controller still
    // existing when the advert closes.
    if (TryShowInterstitial(location, [] { InterstitialCompleted.Raise(NeonAdLocations::INTER_STAGE_FINISHED); })) {
        InterstitialImpression.Raise(location);
    }
}

void AdsController::OnSegmentsProgressChanged(int segmentId, int segmentCount) {
    // With three segments only the ids 1 and 2 go on. The last one is left out because the end of
    // a stage has its own interstitial, scheduled by OnLoadingStarted.
    if (segmentId == 0 || segmentId == segmentCount) return;
    if (!_sdk->IsInterstitialReady()) return;
    // Neither the outcome nor the closing is reported here: the result is dropped and the callback
    // is empty.
    TryShowInterstitial(NeonAdLocations::INTER_SEGMENT_FINISHED, {});
}

bool AdsController::TryShowInterstitial(const std::string& location, std::function<void()> onClosed) {
    try {
        _sdk->ShowInterstitial(location, std::move(onClosed));
        // Reached only if the SDK did not throw. A PublisherSdkError becomes false, while any
        // other exception passes on to the caller.
        return true;
    } catch (const PublisherSdkError&) {
        engine::Log::Warning("Could not show AD of location: " + location);
        return false;
    }
}

void AdsController::ShowRewardedVideo(RewardedVideoType type) {
    Event<>* approval = ApprovalOf(type);
    // None stops here, before any event is raised or the SDK is asked.
    if (!approval) return;
    if (!_sdk->IsRewardedVideoReady()) return;
    RewardedVideoImpression.Raise(type);
    // Type and event pointer are captured by value, because the callback may run after this method
    // has returned.
    _sdk->ShowRewardedVideo(NeonAdLocations::Of(type), [type, approval](bool earned) {
        // A video that was not earned ends without a completion or an approval, so no reward
        // follows.
        if (!earned) return;
        RewardedVideoCompleted.Raise(type);
        approval->Raise();
    });
}

}  // namespace wirecity
