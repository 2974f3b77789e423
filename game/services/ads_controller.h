#pragma once
#include <string>

#include "engine/scene/component.h"
#include "game/flow/events/event.h"
#include "game/services/rewarded_video_type.h"

namespace wirecity {

// Shows interstitials between stages and rewarded videos on request, and reports what was watched.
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
};

}  // namespace wirecity
