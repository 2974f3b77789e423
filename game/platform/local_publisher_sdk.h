#pragma once
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "game/platform/publisher_sdk.h"

namespace wirecity {

// What the desktop build's publisher SDK does, read from the --settings JSON file. By default
// nothing is ready and no remote value arrives.
struct LocalPublisherSettings {
    bool rewardedVideoReady = false;
    bool interstitialReady = false;
    float rewardedVideoSeconds = 5.0f;    // length of a house rewarded video
    float interstitialSeconds = 3.0f;     // length of a house interstitial
    // Remote values by key; the fetch answers remoteFetchDelaySeconds after start, with none when absent.
    std::optional<std::map<std::string, std::string, std::less<>>> remoteValues;
    float remoteFetchDelaySeconds = 0.0f;
    bool offerPrivacySettings = false;

    // Reads the file; throws engine::LoadError naming the file, the field and what was expected.
    static LocalPublisherSettings Read(const std::filesystem::path& file);
};

// The publisher SDK of the desktop build: house adverts that run for a set time, remote values
// from the settings, analytics appended as JSON lines to analytics.jsonl in the profile.
class LocalPublisherSdk final : public PublisherSdk {
public:
    LocalPublisherSdk(LocalPublisherSettings settings, const std::filesystem::path& profileFolder);

    bool IsRewardedVideoReady() const override;
    void ShowRewardedVideo(std::string_view location, std::function<void(bool)> onClosed) override;
    bool IsInterstitialReady() const override;
    void ShowInterstitial(std::string_view location, std::function<void()> onClosed) override;
    void ShowBanner() override {}

    void LogAnalyticsEvent(int backendMask, std::string_view eventName, const AnalyticsParameters& parameters,
                           bool timed, bool internal) override;
    void ReportMissionStarted(int missionNumber, const AnalyticsParameters& parameters) override;
    void ReportMissionCompleted(const AnalyticsParameters& parameters) override;
    void ReportMissionFailed(const AnalyticsParameters& parameters) override;

    bool IsRemoteConfigFetched() const override { return _remoteFetched; }
    std::string GetRemoteString(std::string_view key) const override;

    bool ConsumeBackPress() override { return false; }
    void ShowRateUsPopup() override;
    bool IsSdkReady() const override { return true; }
    bool ShouldOfferPrivacySettings() const override { return _settings.offerPrivacySettings; }
    void OpenPrivacySettings() override;

    void Tick(float unscaledSeconds) override;

    // The advert on show, if any, and the seconds it has left.
    bool isShowingAdvert() const { return _advert.has_value(); }

private:
    struct Advert {
        bool rewarded = false;
        float remaining = 0.0f;
        std::function<void(bool)> onRewardedClosed;
        std::function<void()> onInterstitialClosed;
    };

    void Report(std::string_view kind, std::string_view name, const AnalyticsParameters& parameters,
                std::optional<int> missionNumber = std::nullopt);
    void Begin(Advert advert, std::string_view location);
    // Raises RewardedVideoAvailabilityChanged when readiness differs from wasReady.
    void RaiseRewardedReadinessChange(bool wasReady);

    LocalPublisherSettings _settings;
    std::filesystem::path _analyticsFile;
    bool _analyticsFailureReported = false;  // a profile that cannot be written says so once
    float _clock = 0.0f;
    bool _remoteFetched = false;
    std::optional<Advert> _advert;
};

}  // namespace wirecity
