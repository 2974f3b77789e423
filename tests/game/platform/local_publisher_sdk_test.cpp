#include "game/platform/local_publisher_sdk.h"

#include <fstream>
#include <vector>


#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/data/load_error.h"
#include "tests/support/temp_folder.h"

namespace wirecity {
namespace {

using testing::TempFolder;

class LocalPublisherSdkTest : public ::testing::Test {
protected:

    std::filesystem::path Write(const std::string& text) {
        auto file = _folder / "settings.json";
        std::ofstream(file) << text;
        return file;
    }
    TempFolder _temp;
    const std::filesystem::path& _folder = _temp.path;
};

TEST_F(LocalPublisherSdkTest, ByDefaultNothingIsReadyAndNoRemoteValueArrives) {
    LocalPublisherSdk sdk(LocalPublisherSettings{}, _folder);
    int fetched = 0;
    struct Counter {
        int* count;
        void On(bool) { ++*count; }
    } counter{&fetched};
    sdk.RemoteConfigFetched.Subscribe<&Counter::On>(&counter);
    for (int i = 0; i < 600; ++i) sdk.Tick(1.0f / 60.0f);
    EXPECT_EQ(fetched, 0);
    EXPECT_FALSE(sdk.IsRemoteConfigFetched());
    EXPECT_FALSE(sdk.IsRewardedVideoReady());
    EXPECT_FALSE(sdk.IsInterstitialReady());
    EXPECT_THROW(sdk.ShowInterstitial("between_stages", {}), PublisherSdkError);
    bool earned = true;
    sdk.ShowRewardedVideo("skip", [&](bool e) { earned = e; });
    EXPECT_FALSE(earned);
}

TEST_F(LocalPublisherSdkTest, SettingsDeliverRemoteValuesAfterTheDelayAndTimeHouseAdverts) {
    auto settings = LocalPublisherSettings::Read(Write(R"({
        "rewardedVideoReady": true, "rewardedVideoSeconds": 2,
        "remoteValues": {"FunnelB": "true"}, "remoteFetchDelaySeconds": 1.5 })"));
    LocalPublisherSdk sdk(settings, _folder);
    for (int i = 0; i < 80; ++i) sdk.Tick(1.0f / 60.0f);
    EXPECT_FALSE(sdk.IsRemoteConfigFetched());
    EXPECT_EQ(sdk.GetRemoteString("FunnelB"), "");
    for (int i = 0; i < 20; ++i) sdk.Tick(1.0f / 60.0f);
    EXPECT_TRUE(sdk.IsRemoteConfigFetched());
    EXPECT_EQ(sdk.GetRemoteString("FunnelB"), "true");
    EXPECT_EQ(sdk.GetRemoteString("Other"), "");

    int closed = 0;
    bool earned = false;
    sdk.ShowRewardedVideo("skip", [&](bool e) { ++closed, earned = e; });
    EXPECT_FALSE(sdk.IsRewardedVideoReady());  // one advert at a time
    for (int i = 0; i < 100; ++i) sdk.Tick(0.01f);
    EXPECT_EQ(closed, 0);
    for (int i = 0; i < 101; ++i) sdk.Tick(0.01f);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(earned);
}

TEST_F(LocalPublisherSdkTest, RewardedReadinessIsAnnouncedAtEveryChange) {
    struct Recorder {
        std::vector<bool> changes;
        void On(bool ready) { changes.push_back(ready); }
    };
    struct Case {
        bool rewardedReady;
        bool rewarded;  // which advert plays
        std::vector<bool> changes;
    };
    const Case cases[] = {
        {true, true, {false, true}},
        {true, false, {false, true}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        LocalPublisherSettings settings;
        settings.rewardedVideoReady = c.rewardedReady;
        settings.interstitialReady = true;
        LocalPublisherSdk sdk(settings, _folder);
        Recorder recorder;
        sdk.RewardedVideoAvailabilityChanged.Subscribe<&Recorder::On>(&recorder);
        if (c.rewarded) sdk.ShowRewardedVideo("skip", {});
        else sdk.ShowInterstitial("between_stages", {});
        sdk.ShowRewardedVideo("again", {});  // refused while one plays: no change
        for (int i = 0; i < 700; ++i) sdk.Tick(0.01f);
        EXPECT_FALSE(sdk.isShowingAdvert());
        EXPECT_EQ(recorder.changes, c.changes) << c.rewardedReady << c.rewarded;
    }
}

TEST_F(LocalPublisherSdkTest, BadSettingsNameTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* pointer;
    };
    const Case cases[] = {
        {R"({"rewardedVideoReady": "yes"})", "/rewardedVideoReady"},
        {R"({"rewardedVideoRedy": true})", "/rewardedVideoRedy"},
        {R"({"remoteValues": {"A": 1}})", "/remoteValues/A"},
        {R"({"remoteValues": [1]})", "/remoteValues"},
        {R"({"interstitialSeconds": 1,})", ""},
    };
    for (const Case& c : cases) {
        const auto file = Write(c.text);
        try {
            LocalPublisherSettings::Read(file);
            ADD_FAILURE() << c.text;
        } catch (const engine::LoadError& e) {
            EXPECT_EQ(e.file, file.string()) << c.text;
            EXPECT_EQ(e.pointer, c.pointer) << c.text;
        }
    }
    EXPECT_THROW(LocalPublisherSettings::Read(_folder / "missing.json"), engine::LoadError);
}

TEST_F(LocalPublisherSdkTest, AnalyticsAreAppendedAsJsonLines) {
    {
        LocalPublisherSdk sdk(LocalPublisherSettings{}, _folder);
        sdk.ReportMissionStarted(3, {{"stage", 3}, {"retry", false}});
        sdk.LogAnalyticsEvent(4, "skin_unlocked", {{"skin", std::string("Cable_2")}}, false, false);
    }
    LocalPublisherSdk again(LocalPublisherSettings{}, _folder);
    again.ReportMissionCompleted({{"stage", 3}});

    std::ifstream in(_folder / "analytics.jsonl");
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["kind"], "missionStarted");
    EXPECT_EQ(lines[0]["mission"], 3);
    EXPECT_EQ(lines[0]["parameters"]["retry"], false);
    EXPECT_EQ(lines[1]["name"], "skin_unlocked");
    EXPECT_EQ(lines[1]["parameters"]["skin"], "Cable_2");
    EXPECT_EQ(lines[2]["kind"], "missionCompleted");
}

}  // namespace
}  // namespace wirecity
