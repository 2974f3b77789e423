#include "game/platform/local_publisher_sdk.h"

#include <fstream>
#include <iterator>
#include <vector>


#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/load_error.h"
#include "tests/support/temp_folder.h"

namespace wirecity {
namespace {

using testing::TempFolder;

class LocalPublisherSdkTest : public ::testing::Test {
protected:

    // Each call replaces settings.json, and the temporary stream closes before the path is
    // returned, so a reader sees the whole text.
    std::filesystem::path Write(const std::string& text) {
        auto file = _folder / "settings.json";
        std::ofstream(file) << text;
        return file;
    }
    TempFolder _temp;
    // Refers into _temp and must therefore stay declared after it, as members are built in order
    // of declaration.
    const std::filesystem::path& _folder = _temp.path;
};

TEST_F(LocalPublisherSdkTest, ByDefaultNothingIsReadyAndTheFetchAnswersOnTheFirstFrameWithNoValue) {
    LocalPublisherSdk sdk(LocalPublisherSettings{}, _folder);
    int fetched = 0;
    struct Counter {
        int* count;
        void On(bool) { ++*count; }
    } counter{&fetched};
    sdk.RemoteConfigFetched.Subscribe<&Counter::On>(&counter);
    EXPECT_FALSE(sdk.IsRemoteConfigFetched());
    sdk.Tick(1.0f / 60.0f);
    EXPECT_EQ(fetched, 1);
    EXPECT_TRUE(sdk.IsRemoteConfigFetched());
    // Ten more seconds show that the event is raised once and not on every frame after the fetch.
    for (int i = 0; i < 600; ++i) sdk.Tick(1.0f / 60.0f);
    EXPECT_EQ(fetched, 1);
    EXPECT_EQ(sdk.GetRemoteString("FunnelB"), "");
    EXPECT_FALSE(sdk.IsRewardedVideoReady());
    EXPECT_FALSE(sdk.IsInterstitialReady());
    EXPECT_THROW(sdk.ShowInterstitial("between_stages", {}), PublisherSdkError);
    // Starts as true so that the false below proves the callback ran, and ran inside the call, as
    // no Tick follows. A rewarded video that is not ready answers "not earned", whereas an
    // interstitial throws.
    bool earned = true;
    sdk.ShowRewardedVideo("skip", [&](bool e) { earned = e; });
    EXPECT_FALSE(earned);
}

TEST_F(LocalPublisherSdkTest, SettingsDeliverRemoteValuesAfterTheDelayAndTimeHouseAdverts) {
    auto settings = LocalPublisherSettings::Read(Write(R"({
        "rewardedVideoReady": true, "rewardedVideoSeconds": 2,
        "remoteValues": {"FunnelB": "true"}, "remoteFetchDelaySeconds": 1.5 })"));
    LocalPublisherSdk sdk(settings, _folder);
    // 80 frames are 1.33 s, short of the 1.5 s delay; the 20 frames further down bring the total
    // to 1.67 s.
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
    // Together with the 100 ticks before, this makes 2.01 s, one tick past the advert's 2 s, so
    // rounding in the summed time cannot leave it open.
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
    // Either kind of advert makes the rewarded video unavailable while it plays, hence false and
    // then true. Where it was never ready there is nothing to announce.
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
        // The advert starts before any Tick, so the list opens with false; a tick beforehand would
        // have announced true first.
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
        std::string text;
        const char* pointer;
    };
    // Pointers name the field where the text parses, and a position where it does not: column 27
    // is the brace after the stray comma. 1e400 does not fit a double and yields an empty pointer,
    // while 1e308 does fit but is far beyond a float, so its field is named. In the last case the
    // brackets begin at column 18, so column 217 is the 200th of 100000: reading stops early
    // instead of following the nesting down.
    const Case cases[] = {
        {R"({"rewardedVideoReady": "yes"})", "/rewardedVideoReady"},
        {R"({"rewardedVideoRedy": true})", "/rewardedVideoRedy"},
        {R"({"remoteValues": {"A": 1}})", "/remoteValues/A"},
        {R"({"remoteValues": [1]})", "/remoteValues"},
        {R"({"interstitialSeconds": 1,})", "line 1, column 27"},
        {R"({"interstitialSeconds": 1e400})", ""},
        {R"({"interstitialSeconds": 1e308})", "/interstitialSeconds"},
        {"// a comment is fine, the nesting is not\n{\"remoteValues\": " + std::string(100000, '[') + "}", "line 2, column 217"},
    };
    for (const Case& c : cases) {
        const auto file = Write(c.text);
        try {
            LocalPublisherSettings::Read(file);
            // Shortened because one of the texts is 100000 characters long.
            ADD_FAILURE() << c.text.substr(0, 60);
        } catch (const engine::LoadError& e) {
            EXPECT_EQ(e.file, file.string()) << c.text.substr(0, 60);
            EXPECT_EQ(e.pointer, c.pointer) << c.text.substr(0, 60);
        }
    }
    EXPECT_THROW(LocalPublisherSettings::Read(_folder / "missing.json"), engine::LoadError);
    EXPECT_THROW(LocalPublisherSettings::Read(_folder), engine::LoadError);
}

TEST_F(LocalPublisherSdkTest, AnalyticsAreAppendedAsJsonLines) {
    {
        LocalPublisherSdk sdk(LocalPublisherSettings{}, _folder);
        sdk.ReportMissionStarted(3, {{"stage", 3}, {"retry", false}});
        sdk.LogAnalyticsEvent(4, "skin_unlocked", {{"skin", std::string("Cable_2")}}, false, false);
    }
    // A second SDK on the same folder must add to the file and not start it afresh, which would
    // leave one line instead of three.
    LocalPublisherSdk again(LocalPublisherSettings{}, _folder);
    again.ReportMissionCompleted({{"stage", 3}});

    std::ifstream in(_folder / "analytics.jsonl");
    std::vector<nlohmann::json> lines;
    // parse throws on a line that is not complete JSON, so a torn or joined line fails the test
    // here.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["kind"], "missionStarted");
    EXPECT_EQ(lines[0]["mission"], 3);
    EXPECT_EQ(lines[0]["parameters"]["retry"], false);
    EXPECT_EQ(lines[1]["name"], "skin_unlocked");
    EXPECT_EQ(lines[1]["parameters"]["skin"], "Cable_2");
    EXPECT_EQ(lines[2]["kind"], "missionCompleted");
}

TEST_F(LocalPublisherSdkTest, ParametersKeepTheirOrderAndEveryLineIsWhole) {
    LocalPublisherSdk sdk(LocalPublisherSettings{}, _folder);
    sdk.LogAnalyticsEvent(4, "rvLocation", {{"userLevel", 2}, {"missionType", std::string("Levels")}, {"rvAvailable", true}},
                          false, false);
    sdk.ReportMissionStarted(2, {{"userLevel", 2}, {"neonID", std::string("Bar")}, {"segmentID", 1}});
    std::ifstream in(_folder / "analytics.jsonl", std::ios::binary);
    // The raw text is compared because nlohmann::json sorts object keys by name, so parsing would
    // hide the order in which the parameters were written.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(R"("name":"rvLocation","parameters":{"userLevel":2,"missionType":"Levels","rvAvailable":true}})"),
              std::string::npos) << text;
    EXPECT_NE(text.find(R"("kind":"missionStarted","mission":2,"parameters":{"userLevel":2,"neonID":"Bar","segmentID":1}})"),
              std::string::npos) << text;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(LocalPublisherSdkTest, AnAnalyticsFileThatCannotBeWrittenIsLoggedOnceAndTheReportsGoOnWhenItCanBe) {
    const auto blocked = _folder / "blocked";
    std::filesystem::create_directories(blocked / "analytics.jsonl");  // a folder where the file should be
    engine::LogCapture log;
    {
        LocalPublisherSdk sdk(LocalPublisherSettings{}, blocked);
        sdk.ReportMissionFailed({{"userLevel", 1}});
        sdk.ReportMissionFailed({{"userLevel", 1}});
        int warnings = 0;
        for (const auto& line : log.lines) warnings += line.find("analytics reports are dropped") != std::string::npos;
        EXPECT_EQ(warnings, 1);
        EXPECT_TRUE(log.Contains((blocked / "analytics.jsonl").string()));
        // Clears the obstruction while the same SDK is alive, so the next report has to try the
        // file again.
        std::filesystem::remove(blocked / "analytics.jsonl");
        sdk.ReportMissionFailed({{"userLevel", 2}});
    }
    EXPECT_TRUE(log.Contains("analytics reports are written again"));
    std::ifstream in(blocked / "analytics.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    // The first line is the third report: the two that failed were dropped and not kept for later.
    EXPECT_EQ(nlohmann::json::parse(line)["parameters"]["userLevel"], 2);
}

TEST_F(LocalPublisherSdkTest, AnAdvertPausesTheGameAndAVideoClosedEarlyEarnsNothing) {
    struct Case {
        float closeAfter;  // seconds; past the length means it runs out by itself
        bool earned;
    };
    const Case cases[] = {{0.5f, false}, {1.99f, false}, {3.0f, true}};
    for (const Case& c : cases) {
        LocalPublisherSettings settings;
        settings.rewardedVideoReady = true;
        settings.rewardedVideoSeconds = 2.0f;
        LocalPublisherSdk sdk(settings, _folder);
        std::vector<bool> results;
        sdk.ShowRewardedVideo("RV_SkipSegment", [&](bool earned) { results.push_back(earned); });
        EXPECT_TRUE(engine::Time::paused);
        ASSERT_TRUE(sdk.advertOnShow());
        EXPECT_EQ(sdk.advertOnShow()->location, "RV_SkipSegment");
        // The half tick of 0.005 keeps rounding from adding or losing a step: for 0.5 the last
        // tick starts at t = 0.49, which makes 50 ticks. In the 3.0 case the loop ends as soon as
        // the video has run out and reported.
        for (float t = 0.0f; t + 0.005f < c.closeAfter && !results.size(); t += 0.01f) sdk.Tick(0.01f);
        // In the last case the advert is already over, and this call must not report a second
        // result.
        sdk.CloseAdvert();
        EXPECT_EQ(results, std::vector<bool>{c.earned}) << c.closeAfter;
        EXPECT_FALSE(engine::Time::paused);
        EXPECT_FALSE(sdk.advertOnShow());
    }
}

TEST_F(LocalPublisherSdkTest, ReadinessFromTheSettingsIsAnnouncedOnTheFirstFrame) {
    for (const bool ready : {false, true}) {
        LocalPublisherSettings settings;
        settings.rewardedVideoReady = ready;
        LocalPublisherSdk sdk(settings, _folder);
        struct Recorder {
            std::vector<bool> changes;
            void On(bool r) { changes.push_back(r); }
        } recorder;
        sdk.RewardedVideoAvailabilityChanged.Subscribe<&Recorder::On>(&recorder);
        sdk.Tick(0.01f);
        sdk.Tick(0.01f);
        // Readiness counts as false until announced, so only true is reported, and the second tick
        // does not repeat it.
        EXPECT_EQ(recorder.changes, ready ? std::vector<bool>{true} : std::vector<bool>{}) << ready;
    }
}

TEST_F(LocalPublisherSdkTest, AnalyticsThatCannotBeWrittenSaySoOnce) {
    engine::LogCapture log;
    // The folder does not exist and is not created, so all three reports fail and must share a
    // single log line.
    LocalPublisherSdk sdk(LocalPublisherSettings{}, _folder / "no such folder");
    for (int stage = 0; stage < 3; ++stage) sdk.ReportMissionStarted(stage, {{"stage", stage}});
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("cannot append to"), std::string::npos) << log.lines[0];
}

}  // namespace
}  // namespace wirecity
