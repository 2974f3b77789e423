// The built game played by a script, as a person would through the screen and the keys.
#include <cstdio>
#include <fstream>
#include <string>

#include <stdlib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/storage/sqlite_store.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_folder.h"

namespace wirecity {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::ReadBytes;
using testing::GameRun;
using testing::RunGame;
using testing::TempFolder;

// Each test gets a fresh fixture, and with it its own temporary folder. The profile, the script
// and the event trace lie in that folder, so no test sees the progress of another.
class ScriptedRun : public ::testing::Test {
protected:
    // Writes the player's progress before the game starts, so the run finds a returning player. A
    // failed ASSERT ends only this helper: the failure is recorded and the calling test goes on.
    void SaveStage(int stage) {
        std::string error;
        auto store = engine::SqliteStore::Open(_temp.path / "profile", error);
        ASSERT_TRUE(store) << error;
        store->SetInt("Stage", stage);
    }
    // The unnamed stream is destroyed at the end of its statement, so the text is flushed and
    // closed before the path is handed to the game. A second call in the same test replaces the
    // earlier script.
    std::filesystem::path Script(const std::string& text) {
        const auto file = _temp.path / "run.txt";
        std::ofstream(file) << text;
        return file;
    }
    // The caller's list takes the place of the default, so a test that passes its own arguments
    // must repeat --headless if it wants no window. The limit of 2000 frames ends a run whose
    // script never gets to quit.
    std::vector<std::string> Arguments(const std::filesystem::path& script,
                                       std::vector<std::string> args = {"--headless"}) const {
        args.insert(args.end(), {"--profile", (_temp.path / "profile").string(), "--frames", "2000", "--trace-events", (_temp.path / "t.jsonl").string(), "--script",
                                 script.string()});
        return args;
    }
    // Meaningful once RunGame has returned, since the game process writes this file.
    std::string Trace() const { return ReadBytes(_temp.path / "t.jsonl"); }

    TempFolder _temp;
};

// No scene is named here, so the run begins at the loader and the first tap waits until 5 s. In
// the expected trace, the press of key 27 is looked for after the settings window has released its
// input block, so an event from before the release does not count.
TEST_F(ScriptedRun, AReturningPlayerStartsOpensTheSettingsAndQuitsWithTheBackKey) {
    SaveStage(1);
    const auto script = Script(
        "# from the loader: the remote values time out after 4 s, then the main menu shows\n"
        "at 5s tap Main/Canvas/MainMenu/StartButton\n"
        "at 6s tap Main/Canvas/Gameplay/SettingsButton\n"
        "at 6.5s tap Settings/Card/Language/Next\n"
        "at 7s key 27\n"
        "at 7.5s key 27\n"
        "at 8s tap Main/Canvas/Quit/Card/Buttons/YesButton\n");
    const GameRun run = RunGame(Arguments(script));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("The player quits the game"));
    const std::string trace = Trace();
    const char* inOrder[] = {
        "\"event\":\"StagesController.RequestStageSpawn\",\"args\":[\"1\"",
        "\"event\":\"StartGameButton.RequestGameStart\"",
        "\"event\":\"StagesController.StageStarted\",\"args\":[\"1\"]",
        "\"event\":\"SettingsWindow.RequestInputBlock\",\"args\":[\"true\"]",
        "\"event\":\"TranslationController.LanguageChanged\",\"args\":[\"fr-fr\"]",
        "\"event\":\"SettingsWindow.RequestInputBlock\",\"args\":[\"false\"]",
        "\"event\":\"PhysicalButtonController.ButtonPressed\",\"args\":[\"27\"]",
    };
    // Each search starts where the previous text was found, so the events must come in this order
    // while others may lie between them. No text is the beginning of the next one, so one match
    // cannot serve for two entries.
    size_t at = 0;
    for (const char* expected : inOrder) {
        const size_t found = trace.find(expected, at);
        ASSERT_NE(found, std::string::npos) << expected << "\n" << trace;
        at = found;
    }
    // Quitting ended the run long before its 2000 frames.
    const size_t last = trace.rfind("{\"frame\":");
    // The text {"frame": is 9 characters long, so the number starts at last + 9, and stoi stops at
    // the first character after its digits. At 60 frames a second the tap on YesButton at 8 s
    // would be frame 480, below the bound of 600.
    EXPECT_LT(std::stoi(trace.substr(last + 9)), 600);
}

// No stage is saved first, so play begins at the very first stage. The script's comments count
// stages from 1 and the trace from 0: stage 1 in the script is StageStarted with "0".
TEST_F(ScriptedRun, AFreshPlayerWinsTwoStagesThroughTheScreensAndTheBoard) {
    const auto script = Script(
        "# stage 1: one cable into its box, then the result window's continue button\n"
        "at 1.5s drag Cable/TipEnd Box/Socket/Point over 0.8s\n"
        "at 7s tap Main/Canvas/StageFinished/Card/Success/ContinueButton\n"
        "# the first win completes the city's first parcel: claim it, then stage 2 from the main menu\n"
        "at 8s tap Main/Canvas/ParcelFinished/Card/Buttons/ClaimButton\n"
        "at 8.5s tap Main/Canvas/MainMenu/StartButton\n"
        "at 10s drag stage02_a/CableRed/TipEnd stage02_a/BoxRed/Socket/Point over 0.8s\n"
        "at 11.5s drag stage02_a/CableBlue/TipEnd stage02_a/BoxBlue/Socket/Point over 0.8s\n"
        "at 18s drag stage02_b/CableRed/TipEnd stage02_b/BoxRed/Socket/Point over 0.8s\n"
        "at 20s drag stage02_b/CableYellow/TipEnd stage02_b/BoxYellow/Socket/Point over 0.8s\n"
        "at 26s quit\n");
    const GameRun run = RunGame(Arguments(script, {"--headless", "--scene", "Main"}));
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string trace = Trace();
    // The spawn of stage 1 is expected before the parcel is claimed, but its start only after the
    // start button. Stage 1 has two segments, and both must finish before the stage does.
    const char* inOrder[] = {
        "\"event\":\"StagesController.StageStarted\",\"args\":[\"0\"]",
        "\"event\":\"InputController.CableReleased\"",
        "\"event\":\"StagesController.StageFinished\",\"args\":[\"0\",\"true\"]",
        "\"event\":\"ContinueButton.RequestNextStage\"",
        "\"event\":\"StagesController.LoadingMenuStarted\"",
        "\"event\":\"StagesController.RequestStageSpawn\",\"args\":[\"1\"",
        "\"event\":\"CitiesController.ParcelClaimed\"",
        "\"event\":\"StartGameButton.RequestGameStart\"",
        "\"event\":\"StagesController.StageStarted\",\"args\":[\"1\"]",
        "\"event\":\"SegmentsController.SegmentFinished\",\"args\":[\"segments/stage02_a\",\"0\"]",
        "\"event\":\"SegmentsController.SegmentFinished\",\"args\":[\"segments/stage02_b\",\"1\"]",
        "\"event\":\"StagesController.StageFinished\",\"args\":[\"1\",\"true\"]",
    };
    size_t at = 0;
    for (const char* expected : inOrder) {
        const size_t found = trace.find(expected, at);
        ASSERT_NE(found, std::string::npos) << expected << "\n" << trace;
        at = found;
    }
    std::string error;
    // The profile is read after the game has exited, so this checks what was really saved. With
    // stages 0 and 1 won, the stored number is that of the next stage, 2.
    auto store = engine::SqliteStore::Open(_temp.path / "profile", error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->GetInt("Stage"), 2);
}

TEST_F(ScriptedRun, ABrokenScriptOrAMissingNodeExitsWithTwoNamingTheLine) {
    struct Case {
        const char* script;
        const char* says;
    };
    const Case cases[] = {
        {"at 1s tap A\nat 2s fly B\n", "run.txt: line 2: a command: tap, drag, key, screenshot or quit"},
        {"at 5s tap Main/Canvas/NoSuchButton\n", "run.txt: line 1: a node at \"Main/Canvas/NoSuchButton\""},
        {"at 1s screenshot x.png\n", "run.txt: line 1: a window to take a screenshot of; drop --headless"},
    };
    for (const Case& c : cases) {
        const GameRun run = RunGame(Arguments(Script(c.script)));
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_THAT(run.output, HasSubstr(c.says)) << c.script;
    }
    // These arguments are written out because the script must not exist, and the run should end
    // before a frame limit or a trace matters. With no line to name, the message gives / as the
    // place.
    const GameRun missing = RunGame({"--headless", "--profile", (_temp.path / "profile").string(), "--script",
                                     (_temp.path / "none.txt").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_THAT(missing.output, HasSubstr("none.txt: /: a script file that can be read"));
}

TEST_F(ScriptedRun, ScreenshotsOfTheMenuTheSettingsAndTheQuitPrompt) {
    // The last argument, 0, keeps a video driver already chosen in the environment; offscreen is
    // only the default for machines without a display.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SaveStage(1);
    const auto shot = [&](const char* name) { return (_temp.path / name).string(); };
    const auto script = Script(std::string("at 0.5s screenshot ") + shot("menu.png") +
                               "\nat 1s tap Main/Canvas/MainMenu/StartButton"
                               "\nat 2s tap Main/Canvas/Gameplay/SettingsButton"
                               "\nat 2.5s screenshot " + shot("settings.png") +
                               "\nat 3s key 27\nat 3.5s key 27"
                               "\nat 4s screenshot " + shot("quit.png") + "\nat 4.5s quit\n");
    // Leaks are checked here too: the game keeps the graphics driver loaded in sanitizer builds,
    // so the suppressions can name its allocations.
    const GameRun run = RunGame(Arguments(script, {"--scene", "Main", "--windowed", "270x480"}));
    // Only exit status 1 together with this text counts as a machine that cannot open a window.
    // Any other failure goes on to the assertion below.
    if (run.status == 1 && run.output.find("No window") != std::string::npos) GTEST_SKIP() << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* name : {"menu.png", "settings.png", "quit.png"}) {
        const std::string png = ReadBytes(_temp.path / name);
        // A PNG file starts with a signature of 8 bytes whose second to fourth are the letters
        // PNG. Asking for more than 8 bytes first also keeps substr within range.
        ASSERT_GT(png.size(), 8u) << name;
        EXPECT_EQ(png.substr(1, 3), "PNG") << name;
    }
    EXPECT_THAT(Trace(), HasSubstr("\"event\":\"SettingsWindow.RequestInputBlock\",\"args\":[\"false\"]"));
    EXPECT_THAT(Trace(), Not(HasSubstr("StagesController.StageFinished")));
}

TEST_F(ScriptedRun, AShaderThatDoesNotCompileStopsTheWindowedRunNamingIt) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::filesystem::path content = _temp.path / "content";
    // The shader is spoilt in a copy, so the source tree stays as it is for other tests. The whole
    // folder is copied because --content points the game at this one instead.
    std::filesystem::copy(std::filesystem::path(WIRECITY_SOURCE_DIR) / "content", content,
                          std::filesystem::copy_options::recursive);
    // Appending leaves the valid shader text in place and adds one line that cannot compile.
    std::ofstream(content / "shaders/blit.glsl", std::ios::app) << "\nthis is not GLSL\n";
    const GameRun run = RunGame({"--windowed", "270x480", "--frames", "5", "--profile",
                                 (_temp.path / "profile").string(), "--content", content.string()});
    if (run.status == 1 && run.output.find("No window") != std::string::npos) GTEST_SKIP() << run.output;
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_THAT(run.output, HasSubstr("shaders/blit.glsl: /: GLSL that compiles"));
}

}  // namespace
}  // namespace wirecity
