#pragma once
#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "game/flow/events/event.h"
#include "game/services/rewarded_video_type.h"

namespace wirecity {

class PublisherSdk;

// The locations every advert is shown at, as the publisher's reports name them.
struct NeonAdLocations {
    static inline const std::string INTER_STAGE_FINISHED = "Inter_StageFinished";
    static inline const std::string INTER_SEGMENT_FINISHED = "Inter_SegmentFinished";
    static inline const std::string RV_SKIP_STAGE = "RV_SkipSegment";
    static inline const std::string RV_GOLD_GIFT = "RV_GoldGift";
    static inline const std::string RV_GOLD_MULTIPLY = "RV_GoldMultiply";
    static inline const std::string RV_CITY_COMPLETE = "RV_CityComplete";
    static inline const std::string RV_DISTRICT_COMPLETE = "RV_DistrictComplete";

    // The location of a rewarded video of that type; empty for None.
    static const std::string& Of(RewardedVideoType type);
};

// The one component that shows adverts: the banner, interstitials between segments and after a
// stage, and rewarded videos on request, whose full watch it turns into the type's approval.
class AdsController final : public engine::Component {
public:
    static inline Event<const std::string&> InterstitialImpression{"AdsController.InterstitialImpression"};
    static inline Event<const std::string&> InterstitialCompleted{"AdsController.InterstitialCompleted"};
    static inline Event<RewardedVideoType> RewardedVideoImpression{"AdsController.RewardedVideoImpression"};
    static inline Event<RewardedVideoType> RewardedVideoCompleted{"AdsController.RewardedVideoCompleted"};
    static inline Event<> SkipSegmentForAdApproved{"AdsController.SkipSegmentForAdApproved"};
    static inline Event<> MultiplyGoldForAdApproved{"AdsController.MultiplyGoldForAdApproved"};
    static inline Event<> GiftOfGoldForAdApproved{"AdsController.GiftOfGoldForAdApproved"};
    static inline Event<> DistrictCompletedAdApproved{"AdsController.DistrictCompletedAdApproved"};
    static inline Event<> CityCompletedAdApproved{"AdsController.CityCompletedAdApproved"};

    void Inject(engine::Container& container) override;
    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

    // The video of one type at its location: shown when one is ready, approved when watched to
    // the end. Every request of a video comes here, the city's claims directly until they raise
    // their own request events.
    void ShowRewardedVideo(RewardedVideoType type);

    bool interstitialScheduled() const { return _interScheduled; }

private:
    void OnLoadingStarted();
    void OnSegmentsProgressChanged(int segmentId, int segmentCount);
    void OnSkipStageRequested() { ShowRewardedVideo(RewardedVideoType::SkipSegment); }
    void OnParcelVideoRequested() { ShowRewardedVideo(RewardedVideoType::DistrictComplete); }
    void OnCityVideoRequested() { ShowRewardedVideo(RewardedVideoType::CityComplete); }
    void OnGoldGiftRequested(int) { ShowRewardedVideo(RewardedVideoType::GoldGift); }
    void OnMultiplyGoldRequested(int) { ShowRewardedVideo(RewardedVideoType::MultiplyGold); }

    // Hands the interstitial to the SDK; false, with the log line, when the SDK refuses it.
    bool TryShowInterstitial(const std::string& location, std::function<void()> onClosed);

    PublisherSdk* _sdk = nullptr;
    bool _interScheduled = false;
    float _interElapsed = 0.0f;  // seconds since the notice
    static constexpr float _interDelayTime = 0.2f;
};

}  // namespace wirecity
