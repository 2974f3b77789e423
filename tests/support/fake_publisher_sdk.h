/*
 * Lets a test play the publisher's side of the SDK. Queries answer from public fields the test
 * sets, while calls made by the game turn into counters, lists and stored callbacks. Showing an
 * advert only parks its closing callback; the matching Close method later runs it and so hands the
 * outcome back to the game. Remote values travel the other way, pushed in by the test and
 * announced through the RemoteConfigFetched event.
 */
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/platform/publisher_sdk.h"

namespace wirecity::testing {

// A publisher SDK that a test steers: readiness and remote values are plain fields, adverts
// stay open until the test closes them, and every report is kept for inspection.
class FakePublisherSdk final : public PublisherSdk {
public:
    struct Report {
        std::string kind;  // "event", "missionStarted", "missionCompleted", "missionFailed"
        // The event's name, or the mission number as decimal text for "missionStarted" (mission 3
        // gives "3"); empty for the completed and failed kinds.
        std::string name;
        AnalyticsParameters parameters;
    };

    bool rewardedVideoReady = false;
    bool interstitialReady = false;
    bool remoteConfigFetched = false;
    // The transparent comparison lets GetRemoteString look up a string_view key without building a
    // std::string.
    std::map<std::string, std::string, std::less<>> remoteValues;
    bool consumesBackPress = false;
    bool offerPrivacySettings = false;
    bool sdkReady = true;
    int privacySettingsOpened = 0;
    int bannersShown = 0;
    int ratePrompts = 0;

    std::vector<Report> reports;
    std::vector<std::string> shownAdverts;       // locations, in order
    std::function<void(bool)> openRewarded;      // the open rewarded video's callback
    std::function<void()> openInterstitial;      // the open interstitial's callback

    // Delivers remote values the way the real SDK does: available, then announced.
    void FetchRemoteValues(std::map<std::string, std::string, std::less<>> values) {
        // The whole map is replaced, not merged. Values and flag must both be in place before the
        // raise, since a handler that reads GetRemoteString at once would otherwise get an empty
        // string.
        remoteValues = std::move(values);
        remoteConfigFetched = true;
        RemoteConfigFetched.Raise(true);
    }
    void CloseRewarded(bool earned) {
        // The callback leaves the field before it runs, so one that shows another advert stores
        // its new callback without having it cleared afterwards. Closing with nothing open does
        // nothing.
        auto callback = std::move(openRewarded);
        openRewarded = nullptr;
        if (callback) callback(earned);
    }
    void CloseInterstitial() {
        // Same order as CloseRewarded, and for the same reason: the callback may open the next
        // interstitial.
        auto callback = std::move(openInterstitial);
        openInterstitial = nullptr;
        if (callback) callback();
    }

    bool IsRewardedVideoReady() const override { return rewardedVideoReady; }
    void ShowRewardedVideo(std::string_view location, std::function<void(bool)> onClosed) override {
        shownAdverts.emplace_back(location);
        openRewarded = std::move(onClosed);
    }
    bool IsInterstitialReady() const override { return interstitialReady; }
    void ShowInterstitial(std::string_view location, std::function<void()> onClosed) override {
        // Refusing comes before recording, so a failed show leaves neither a location in
        // shownAdverts nor a callback to close.
        if (!interstitialReady) throw PublisherSdkError{"not ready"};
        shownAdverts.emplace_back(location);
        openInterstitial = std::move(onClosed);
    }
    void ShowBanner() override { ++bannersShown; }
    // Only the name and parameters are kept; the integer and the two flags are dropped, so a test
    // cannot check them through reports.
    void LogAnalyticsEvent(int, std::string_view eventName, const AnalyticsParameters& parameters, bool,
                           bool) override {
        reports.push_back({"event", std::string(eventName), parameters});
    }
    void ReportMissionStarted(int missionNumber, const AnalyticsParameters& parameters) override {
        reports.push_back({"missionStarted", std::to_string(missionNumber), parameters});
    }
    void ReportMissionCompleted(const AnalyticsParameters& parameters) override {
        reports.push_back({"missionCompleted", "", parameters});
    }
    void ReportMissionFailed(const AnalyticsParameters& parameters) override {
        reports.push_back({"missionFailed", "", parameters});
    }
    bool IsRemoteConfigFetched() const override { return remoteConfigFetched; }
    std::string GetRemoteString(std::string_view key) const override {
        // Values written straight into remoteValues stay hidden until the flag is set. Not fetched
        // and unknown key look alike to the caller: both give an empty string.
        if (!remoteConfigFetched) return {};
        auto it = remoteValues.find(key);
        return it == remoteValues.end() ? std::string() : it->second;
    }
    bool ConsumeBackPress() override { return consumesBackPress; }
    void ShowRateUsPopup() override { ++ratePrompts; }
    bool IsSdkReady() const override { return sdkReady; }
    bool ShouldOfferPrivacySettings() const override { return offerPrivacySettings; }
    void OpenPrivacySettings() override { ++privacySettingsOpened; }
};

}  // namespace wirecity::testing
