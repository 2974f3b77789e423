// The built game played by a script: a tester opens the debug panel through the version label,
// forces a level and a sign, and the next level built is that one.
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/storage/sqlite_store.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_folder.h"

namespace wirecity {
namespace {

using testing::GameRun;
using testing::ReadBytes;
using testing::RunGame;
using testing::TempFolder;

// The checks rest on what the finished run leaves behind: its exit status, its event trace and its
// profile folder. The script goes in as a file, so each step reaches the game as a timed tap or
// drag on a named node.
TEST(ScriptedRunDebugPanel, ATesterForcesALevelAndASignAndTheNextLevelIsThatOne) {
    TempFolder temp;
    const auto script = temp.path / "run.txt";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before RunGame hands its path to the game.
    std::ofstream(script) << "# the hidden entry: five quick taps on the version label of the settings\n"
                             "at 1s tap Main/Canvas/Gameplay/SettingsButton\n"
                             "at 1.6s tap Main/Canvas/Settings/Card/Version\n"
                             "at 1.8s tap Main/Canvas/Settings/Card/Version\n"
                             "at 2.0s tap Main/Canvas/Settings/Card/Version\n"
                             "at 2.2s tap Main/Canvas/Settings/Card/Version\n"
                             "at 2.4s tap Main/Canvas/Settings/Card/Version\n"
                             "# the third level and the second sign\n"
                             "at 3s tap Main/Canvas/DebugPanel/NextPage\n"
                             "at 3.4s tap Main/Canvas/DebugPanel/Pages/Levels/OverrideLevel\n"
                             "at 3.8s tap Main/Canvas/DebugPanel/Pages/Levels/OverrideLevel\n"
                             "at 4.2s tap Main/Canvas/DebugPanel/Pages/Levels/OverrideLevel\n"
                             "at 4.6s tap Main/Canvas/DebugPanel/Pages/Levels/OverrideNeon\n"
                             "at 5.0s tap Main/Canvas/DebugPanel/Pages/Levels/OverrideNeon\n"
                             "at 5.4s tap Main/Canvas/DebugPanel/Close\n"
                             "at 5.8s tap Main/Canvas/Settings/Card/CloseButton\n"
                             "# win the first level; the next one built is the forced one\n"
                             "at 6.5s drag Cable/TipEnd Box/Socket/Point over 0.8s\n"
                             "at 12s tap Main/Canvas/StageFinished/Card/Success/ContinueButton\n"
                             "# the first win completes the city's first parcel: claim it, then start\n"
                             "at 13s tap Main/Canvas/ParcelFinished/Card/Buttons/ClaimButton\n"
                             "at 13.6s tap Main/Canvas/MainMenu/StartButton\n"
                             "at 15s quit\n";
    const auto profile = temp.path / "profile";
    const auto trace = temp.path / "t.jsonl";
    const GameRun run = RunGame({"--headless", "--scene", "Main", "--profile", profile.string(), "--frames", "2000",
                                 "--trace-events", trace.string(), "--script", script.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string events = ReadBytes(trace);
    // Each entry is a piece of a trace line and has to turn up after the one before it; other
    // events may lie between them. The fourth entry carries the point of the test: stage number 1
    // is spawned from stages/stage03, so the number counts on by one while the level comes from
    // the override.
    const char* inOrder[] = {
        "\"event\":\"StagesController.RequestStageSpawn\",\"args\":[\"0\",\"stages/stage01\"]",
        "\"event\":\"StagesController.StageFinished\",\"args\":[\"0\",\"true\"]",
        "\"event\":\"ContinueButton.RequestNextStage\"",
        "\"event\":\"StagesController.RequestStageSpawn\",\"args\":[\"1\",\"stages/stage03\"]",
        "\"event\":\"NeonController.NeonSpawned\",\"args\":[\"neons/bar\"]",
        "\"event\":\"StartGameButton.RequestGameStart\"",
        "\"event\":\"StagesController.StageStarted\",\"args\":[\"1\"]",
    };
    size_t at = 0;
    for (const char* expected : inOrder) {
        // The search resumes at the start of the last match, not past its end. That cannot match
        // the same place twice, because no entry is the beginning of another.
        const size_t found = events.find(expected, at);
        ASSERT_NE(found, std::string::npos) << expected << "\n" << events;
        at = found;
    }
    std::string error;
    // The game has exited by now, so this opens the profile afresh and sees what was really saved.
    auto store = engine::SqliteStore::Open(profile, error);
    ASSERT_TRUE(store) << error;
    // Three taps on OverrideLevel end at 2, counted from zero: 0 would be stages/stage01 and 2 is
    // stages/stage03, the one in the trace.
    EXPECT_EQ(store->FindInt("DEBUG_OVERRIDELEVEL"), 2);
    EXPECT_EQ(store->FindString("DEBUG_NEONSIGN"), "bar");
    EXPECT_EQ(store->GetInt("Stage"), 1) << "the saved stage counts on as usual";
}

}  // namespace
}  // namespace wirecity
