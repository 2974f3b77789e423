// Runs the built game as a player would start it, headless, and reads what it leaves behind.
#include <cstdio>
#include <fstream>
#include <string>


#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/storage/sqlite_store.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_folder.h"

namespace wirecity {
namespace {

using ::testing::HasSubstr;
using testing::ReadBytes;
using testing::GameRun;
using testing::RunGame;
using testing::TempFolder;

class Boot : public ::testing::Test {
protected:

    std::vector<std::string> Arguments(std::vector<std::string> extra = {}) const {
        std::vector<std::string> args = {"--headless", "--profile", (_folder / "profile").string(), "--frames", "400",
                                         "--trace-events", (_folder / "t.jsonl").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    TempFolder _temp;
    const std::filesystem::path& _folder = _temp.path;
};

TEST_F(Boot, AFreshProfileTimesOutOnRemoteValuesAndPlaysStageZeroAtOnce) {
    const GameRun run = RunGame(Arguments());
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = ReadBytes(_folder / "profile/log.txt");
    const auto timeout = log.find("RemoteConfig: OnRemoteConfigTimeout");
    const auto funnel = log.find("No funnels are turned on with Remote Config. Using control funnel");
    ASSERT_NE(timeout, std::string::npos) << log;
    ASSERT_NE(funnel, std::string::npos) << log;
    EXPECT_LT(timeout, funnel);

    const std::string trace = ReadBytes(_folder / "t.jsonl");
    EXPECT_THAT(trace, HasSubstr("\"event\":\"StagesController.RequestStageSpawn\",\"args\":[\"0\","));
    EXPECT_THAT(trace, HasSubstr("\"event\":\"StagesController.StageProgressChanged\",\"args\":[\"0\"]"));
    EXPECT_THAT(trace, HasSubstr("\"event\":\"StagesController.StageStarted\",\"args\":[\"0\"]"));
    EXPECT_TRUE(std::filesystem::exists(_folder / "profile/profile.db"));
}

TEST_F(Boot, AReturningPlayerSeesTheirStageBuiltAndNotStarted) {
    {
        std::string error;
        auto store = engine::SqliteStore::Open(_folder / "profile", error);
        ASSERT_TRUE(store) << error;
        store->SetInt("Stage", 7);
    }
    const GameRun run = RunGame(Arguments());
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string trace = ReadBytes(_folder / "t.jsonl");
    EXPECT_THAT(trace, HasSubstr("\"event\":\"StagesController.RequestStageSpawn\",\"args\":[\"7\","));
    EXPECT_THAT(trace, ::testing::Not(HasSubstr("StagesController.StageStarted")));
}

TEST_F(Boot, BadArgumentsAndBrokenContentExitWithTwoAndSayWhy) {
    struct Case {
        std::vector<std::string> arguments;
        std::string reason;
    };
    std::filesystem::create_directories(_folder / "content/scenes");
    std::ofstream(_folder / "content/scenes/loader.json") << R"({"name": "Loader", "components": [{"type": "Nope"}]})";
    const Case cases[] = {
        {{"--frames", "many"}, "--frames"},
        {{"--no-such-option"}, "--no-such-option"},
        {Arguments({"--content", (_folder / "content").string()}), "loader.json"},
        {Arguments({"--content", (_folder / "missing").string()}), "missing"},
        {Arguments({"--settings", (_folder / "no_settings.json").string()}), "no_settings.json"},
    };
    for (const Case& c : cases) {
        const GameRun run = RunGame(c.arguments);
        EXPECT_EQ(run.status, 2) << c.reason << "\n" << run.output;
        EXPECT_THAT(run.output, HasSubstr(c.reason));
    }
}

TEST_F(Boot, BrokenPublisherSettingsAreLoggedAndTheGamePlaysOnWithNothingReady) {
    std::ofstream(_folder / "settings.json") << R"({"rewardedVideoReady": 3})";
    const GameRun run = RunGame(Arguments({"--settings", (_folder / "settings.json").string()}));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("PublisherSdk: settings not used, nothing is ready: "));
    EXPECT_THAT(run.output, HasSubstr("settings.json: /rewardedVideoReady: true or false"));
    EXPECT_THAT(ReadBytes(_folder / "t.jsonl"), HasSubstr("StagesController.StageStarted"));
}

TEST_F(Boot, ArgumentsReachTheGameAsTheyStandWithoutAShellReadingThem) {
    const std::filesystem::path profile = _folder / "a profile; touch spoiled";
    const GameRun run = RunGame({"--headless", "--frames", "1", "--profile", profile.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(profile / "log.txt"));
    EXPECT_FALSE(std::filesystem::exists("spoiled"));
}

TEST_F(Boot, HelpAndVersionAnswerAndExit) {
    const GameRun help = RunGame({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.output, HasSubstr("--trace-events"));
    const GameRun version = RunGame({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_THAT(version.output, HasSubstr(WIRECITY_VERSION));
}

}  // namespace
}  // namespace wirecity
