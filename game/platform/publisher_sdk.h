#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "game/flow/events/event.h"

namespace wirecity {

// A value of an analytics parameter map.
using AnalyticsValue = std::variant<int, bool, std::string>;
// Parameters in the order they are reported, as the publisher's dashboards list them.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

// The one door to the publisher's adverts, analytics, remote values and consent screens.
// Called on the frame thread; callbacks and events arrive on the frame thread.
class PublisherSdk {
public:
    virtual ~PublisherSdk() = default;

    virtual bool IsRewardedVideoReady() const = 0;
    // onClosed runs once when the video closes: true when the reward is earned.
    virtual void ShowRewardedVideo(std::string_view location, std::function<void(bool)> onClosed) = 0;
    Event<bool> RewardedVideoAvailabilityChanged;

    virtual bool IsInterstitialReady() const = 0;
    // onClosed (may be empty) runs once when the interstitial closes; throws PublisherSdkError
    // when none can be shown.
    virtual void ShowInterstitial(std::string_view location, std::function<void()> onClosed) = 0;
    virtual void ShowBanner() = 0;

    virtual void LogAnalyticsEvent(int backendMask, std::string_view eventName, const AnalyticsParameters& parameters,
                                   bool timed, bool internal) = 0;
    virtual void ReportMissionStarted(int missionNumber, const AnalyticsParameters& parameters) = 0;
    virtual void ReportMissionCompleted(const AnalyticsParameters& parameters) = 0;
    virtual void ReportMissionFailed(const AnalyticsParameters& parameters) = 0;

    Event<bool> RemoteConfigFetched;
    virtual bool IsRemoteConfigFetched() const = 0;
    // The remote value of key as text; empty when the key has none.
    virtual std::string GetRemoteString(std::string_view key) const = 0;

    // True when the SDK used the back key itself; the game then ignores that press.
    virtual bool ConsumeBackPress() = 0;
    Event<bool> PauseGameAudioRequested;

    virtual void ShowRateUsPopup() = 0;
    virtual bool IsSdkReady() const = 0;
    virtual bool ShouldOfferPrivacySettings() const = 0;
    virtual void OpenPrivacySettings() = 0;

    // Advances the SDK's own timers by one frame; the application calls it every frame.
    virtual void Tick(float /*unscaledSeconds*/) {}
};

struct PublisherSdkError {
    std::string message;
};

}  // namespace wirecity
