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
    ~LocalPublisherSdk() override;
    LocalPublisherSdk(const LocalPublisherSdk&) = delete;
    LocalPublisherSdk& operator=(const LocalPublisherSdk&) = delete;

    bool IsRewardedVideoReady() const override;
    void ShowRewardedVideo(std::string_view location, std::function<void(bool)> onClosed) override;
    bool IsInterstitialReady() const override;
    void ShowInterstitial(std::string_view location, std::function<void()> onClosed) override;
    void ShowBanner() override;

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

    // What the house advert screen draws: the advert on show, if any.
    struct AdvertOnShow {
        bool rewarded = false;
        std::string location;
        float length = 0.0f;     // seconds
        float remaining = 0.0f;  // seconds left
    };
    bool isShowingAdvert() const { return _advert.has_value(); }
    std::optional<AdvertOnShow> advertOnShow() const;
    // The player closes the advert: a rewarded video closed before its end earns nothing.
    void CloseAdvert();
    bool isBannerShown() const { return _bannerShown; }
    bool isRatePromptOpen() const { return _ratePromptOpen; }
    // The player answers the rating prompt.
    void CloseRatePrompt(bool rated);

private:
    struct Advert {
        bool rewarded = false;
        float remaining = 0.0f;
        float length = 0.0f;
        std::string location;
        std::function<void(bool)> onRewardedClosed;
        std::function<void()> onInterstitialClosed;
    };

    void Report(std::string_view kind, std::string_view name, const AnalyticsParameters& parameters,
                std::optional<int> missionNumber = std::nullopt);
    void Begin(Advert advert);
    // Ends the advert on show; earned says whether a rewarded one ran to its end.
    void Finish(bool earned);
    // Appends one line with a single write, so a crash never leaves half a line behind.
    void AppendLine(const std::string& line);
    // Raises RewardedVideoAvailabilityChanged when readiness differs from wasReady.
    void RaiseRewardedReadinessChange(bool wasReady);

    LocalPublisherSettings _settings;
    std::filesystem::path _analyticsFile;
    int _analyticsFd = -1;
    bool _analyticsFailed = false;  // logged once; the next report tries again
    float _clock = 0.0f;
    bool _remoteFetched = false;
    std::optional<Advert> _advert;
    bool _readinessAnnounced = false;
    bool _bannerShown = false;
    bool _ratePromptOpen = false;
};

}  // namespace wirecity
