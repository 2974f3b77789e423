// Runs the built game as a player would start it, headless, and reads what it leaves behind.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/storage/sqlite_store.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_folder.h"

namespace wirecity {
namespace {

using ::testing::HasSubstr;
using testing::ReadBytes;
using testing::GameRun;
using testing::GameRunOptions;
using testing::RunGame;
using testing::TempFolder;

// Prepares a profile, settings or content in a temporary folder, starts the game as a separate
// process, and judges it by exit status, printed output, log, event trace and saved values. Since
// nothing is shared with the game but files and arguments, each test sets the folder up before
// RunGame and reads it afterwards. Status 0 stands for a run that was played, even with unusable
// settings or an unwritable profile; status 2 is expected where the game refuses to start and must
// say why.
class Boot : public ::testing::Test {
protected:

    // Extra arguments follow the common ones. Runs made with this in the same test share one
    // profile and one trace path, so a later run starts from the profile the earlier one left.
    std::vector<std::string> Arguments(std::vector<std::string> extra = {}) const {
        std::vector<std::string> args = {"--headless", "--profile", (_folder / "profile").string(), "--frames", "400",
                                         "--trace-events", (_folder / "t.jsonl").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    TempFolder _temp;
    // Bound to a member of _temp, so it has to stay declared after it: members are initialised in
    // the order of their declaration.
    const std::filesystem::path& _folder = _temp.path;
};

// The game time of the first raise of event in a trace, or -1.
double FirstTimeOf(const std::string& trace, const std::string& event) {
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const auto json = nlohmann::json::parse(line);
        // Returns at the first match, so later raises of the same event do not count. Callers need
        // a lower bound as well as an upper one, because the -1 for a missing event would pass a
        // check such as "less than 0.5".
        if (json["event"] == event) return json["time"].get<double>();
    }
    return -1.0;
}

TEST_F(Boot, AFreshProfileHasItsRemoteAnswerAtOnceAndPlaysStageZeroWithinHalfASecond) {
    const GameRun run = RunGame(Arguments());
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = ReadBytes(_folder / "profile/log.txt");
    const auto ready = log.find("RemoteConfig: OnRemoteConfigReady - True");
    const auto funnel = log.find("No funnels are turned on with Remote Config. Using control funnel");
    ASSERT_NE(ready, std::string::npos) << log;
    ASSERT_NE(funnel, std::string::npos) << log;
    // These are offsets into the log, so the smaller one was written first: the remote answer has
    // to be there before the funnel is chosen.
    EXPECT_LT(ready, funnel);
    EXPECT_EQ(log.find("OnRemoteConfigTimeout"), std::string::npos);

    const std::string trace = ReadBytes(_folder / "t.jsonl");
    // The text stops after the comma because the second argument, the stage's path, does not
    // matter here. Stage numbers are traced as strings, hence the quotes round 0.
    EXPECT_THAT(trace, HasSubstr("\"event\":\"StagesController.RequestStageSpawn\",\"args\":[\"0\","));
    EXPECT_THAT(trace, HasSubstr("\"event\":\"StagesController.StageProgressChanged\",\"args\":[\"0\"]"));
    EXPECT_THAT(trace, HasSubstr("\"event\":\"StagesController.StageStarted\",\"args\":[\"0\"]"));
    const double started = FirstTimeOf(trace, "StagesController.StageStarted");
    EXPECT_GE(started, 0.0);
    EXPECT_LT(started, 0.5);
    EXPECT_TRUE(std::filesystem::exists(_folder / "profile/profile.db"));
}

TEST_F(Boot, ServicesThatAnswerTooLateAreWaitedForFourSecondsAtMost) {
    // An answer after 60 s lies far beyond the wait being tested, so the run has to go through the
    // timeout.
    std::ofstream(_folder / "settings.json") << R"({"remoteFetchDelaySeconds": 60})";
    const GameRun run = RunGame(Arguments({"--settings", (_folder / "settings.json").string()}));
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = ReadBytes(_folder / "profile/log.txt");
    const auto timeout = log.find("RemoteConfig: OnRemoteConfigTimeout");
    const auto funnel = log.find("No funnels are turned on with Remote Config. Using control funnel");
    ASSERT_NE(timeout, std::string::npos) << log;
    ASSERT_NE(funnel, std::string::npos) << log;
    EXPECT_LT(timeout, funnel);
    const double started = FirstTimeOf(ReadBytes(_folder / "t.jsonl"), "StagesController.StageStarted");
    // The window lies round the four seconds: below 3.9 the game gave up early, and above 4.6 it
    // waited too long or took too long to start the stage. A stage that did not start gives -1 and
    // fails the lower bound.
    EXPECT_GT(started, 3.9);
    EXPECT_LT(started, 4.6);
}

TEST_F(Boot, AReturningPlayerSeesTheirStageBuiltAndNotStarted) {
    {
        // The inner block destroys the store, so the saved stage is written and the database
        // closed before the game opens the same profile.
        std::string error;
        auto store = engine::SqliteStore::Open(_folder / "profile", error);
        ASSERT_TRUE(store) << error;
        store->SetInt("Stage", 7);
    }
    const GameRun run = RunGame(Arguments());
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string trace = ReadBytes(_folder / "t.jsonl");
    EXPECT_THAT(trace, HasSubstr("\"event\":\"StagesController.RequestStageSpawn\",\"args\":[\"7\","));
    // The stage is requested, but with no input in these 400 frames it must not start by itself,
    // unlike stage 0 on a fresh profile.
    EXPECT_THAT(trace, ::testing::Not(HasSubstr("StagesController.StageStarted")));
}

TEST_F(Boot, BadArgumentsAndBrokenContentExitWithTwoAndSayWhy) {
    struct Case {
        std::vector<std::string> arguments;
        std::string reason;
    };
    std::filesystem::create_directories(_folder / "content/scenes");
    // The folder holds this one scene, whose component type does not exist. The message has to
    // name the scene's file.
    std::ofstream(_folder / "content/scenes/loader.json") << R"({"name": "Loader", "components": [{"type": "Nope"}]})";
    // The first two cases pass the bad argument alone; the others add theirs to an otherwise valid
    // command line, so the fault is the one named in the reason.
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
    struct Case {
        const char* text;
        const char* reason;
    };
    // The first value has the wrong type and is reported by its key. The second, 1e400, is beyond
    // the largest double, about 1.8e308, so parsing itself fails and the report points at the
    // root. A settings file that does not exist is a different matter and ends with status 2.
    const Case cases[] = {
        {R"({"rewardedVideoReady": 3})", "settings.json: /rewardedVideoReady: true or false"},
        {R"({"interstitialSeconds": 1e400})", "settings.json: /: valid JSON (number overflow"},
    };
    for (const Case& c : cases) {
        std::ofstream(_folder / "settings.json", std::ios::trunc) << c.text;
        const GameRun run = RunGame(Arguments({"--settings", (_folder / "settings.json").string()}));
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_THAT(run.output, HasSubstr("PublisherSdk: settings not used, nothing is ready: "));
        EXPECT_THAT(run.output, HasSubstr(c.reason));
        // Being told that nothing is ready is not enough: the stage must still start.
        EXPECT_THAT(ReadBytes(_folder / "t.jsonl"), HasSubstr("StagesController.StageStarted"));
    }
}

TEST_F(Boot, ArgumentsReachTheGameAsTheyStandWithoutAShellReadingThem) {
    // A shell would split this name at the spaces and take the semicolon as the end of a command,
    // then run "touch spoiled". Passed on unchanged, it is one folder name.
    const std::filesystem::path profile = _folder / "a profile; touch spoiled";
    const GameRun run = RunGame({"--headless", "--frames", "1", "--profile", profile.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(profile / "log.txt"));
    EXPECT_FALSE(std::filesystem::exists("spoiled"));
}

// A copy of the game's content with one file written over.
std::filesystem::path ContentWith(const std::filesystem::path& folder, const std::string& file, const std::string& text) {
    // The hash gives each pair of file and text its own folder, so several cases can live side by
    // side. Asking twice for the same pair under one folder would throw, as the copy does not
    // overwrite existing files.
    const std::filesystem::path content = folder / ("content-" + std::to_string(std::hash<std::string>()(file + text)));
    std::filesystem::copy(std::filesystem::path(WIRECITY_SOURCE_DIR) / "content", content,
                          std::filesystem::copy_options::recursive);
    // Replaces the whole file, not a part of it. The file's folder must already be in the content,
    // since a stream does not create folders and a failed open goes unnoticed here.
    std::ofstream(content / file, std::ios::trunc) << text;
    return content;
}

TEST_F(Boot, FaultsThatOnceCrashedOrPlayedOnExitWithTwoNamingTheFile) {
    struct Case {
        std::vector<std::string> arguments;
        std::string reason;
    };
    // A path that exists but is a folder, to be given where a script file is expected.
    std::filesystem::create_directories(_folder / "a folder");
    const std::string shader = "shaders/standard.glsl";
    // The whole table is built first, so all five changed copies of the content exist before the
    // first game runs. The 300-letter name is longer than the 255 bytes Linux file systems
    // commonly allow, so even looking it up gives an error rather than a plain "not found". The
    // shader that includes itself would expand without end if the game did not stop it.
    const Case cases[] = {
        {Arguments({"--content", (_folder / std::string(300, 'c')).string()}), "a content folder"},
        {Arguments({"--script", (_folder / "a folder").string()}), "a script file that can be read"},
        {Arguments({"--content", ContentWith(_folder, "stages/stage01.json",
                                             R"({"type": "StageConfig", "segmentPaths": ["/etc/passwd"]})").string()}),
         "stages/stage01.json: /segmentPaths/0: a segment template inside the content folder"},
        {Arguments({"--content", ContentWith(_folder, shader, "#include \"standard.glsl\"\n").string()}),
         "no include of \"standard.glsl\" inside itself"},
        {Arguments({"--content", ContentWith(_folder, shader, "#include \"../x.glsl\"\n").string()}),
         "an include inside shaders/"},
        {Arguments({"--content", ContentWith(_folder, shader, "").string()}), "shaders/standard.glsl: /: GLSL code"},
        {Arguments({"--content", ContentWith(_folder, "fonts/default.json",
                                             R"({"type": "Font", "file": "/etc/passwd"})").string()}),
         "fonts/default.json: /file: a file inside the content folder"},
    };
    for (const Case& c : cases) {
        const GameRun run = RunGame(c.arguments);
        EXPECT_EQ(run.status, 2) << c.reason << "\n" << run.output;
        EXPECT_THAT(run.output, HasSubstr(c.reason));
    }
}

TEST_F(Boot, ASecondGameOnTheSameProfileSaysItIsInUse) {
    std::filesystem::create_directories(_folder / "profile");
    // The lock another game would hold, taken the way the game takes it.
    const int fd = open((_folder / "profile/profile.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    const GameRun second = RunGame(Arguments());
    EXPECT_EQ(second.status, 2) << second.output;
    EXPECT_THAT(second.output, HasSubstr("is in use by another game"));
    // The refused game must stop before it creates a database in a profile that another game is
    // using.
    EXPECT_FALSE(std::filesystem::exists(_folder / "profile/profile.db"));
    // Closing gives up the lock but leaves profile.lock in place, so the next run shows that the
    // lock counts and not the file's existence.
    close(fd);
    const GameRun after = RunGame(Arguments());
    EXPECT_EQ(after.status, 0) << after.output;
}

TEST_F(Boot, HelpAndVersionAnswerAndExit) {
    // Neither call names a profile or a frame count; both must answer and exit without them.
    const GameRun help = RunGame({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.output, HasSubstr("--trace-events"));
    const GameRun version = RunGame({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_THAT(version.output, HasSubstr(WIRECITY_VERSION));
}

TEST_F(Boot, TranslationTableFaultsNameTheFileAsTheContentFolderIsNamed) {
    struct Case {
        std::string file;
        std::string text;
        std::string reason;  // after the content folder's name
    };
    const Case cases[] = {
        {"translations/table.csv", "caption;en-us\nA;a\n\nB;b\n",
         "/translations/table.csv: line 3: a sound translation table (an empty line)"},
        {"translations/table.csv", "",
         "/translations/table.csv: line 1: a sound translation table (the table is empty)"},
        {"configs/translation.json", R"({"type": "TranslationConfig", "translationCSV": "translations/none.csv"})",
         "/configs/translation.json: /translationCSV: an existing, readable file, not \"translations/none.csv\""},
        {"configs/translation.json", R"({"type": "TranslationConfig", "translationCSV": "/etc/passwd"})",
         "/configs/translation.json: /translationCSV: a file inside the content folder, not \"/etc/passwd\""},
    };
    for (const Case& c : cases) {
        // Keeps just the last part of the path, such as "content-123", which resolves because the
        // game is started with _folder as its working folder.
        const std::string content = ContentWith(_folder, c.file, c.text).filename().string();
        // Named from the working folder, as a player starting the game beside its content sees it.
        const GameRun run = RunGame(Arguments({"--content", content}), GameRunOptions{{}, _folder, std::nullopt, 0});
        EXPECT_EQ(run.status, 2) << c.reason << "\n" << run.output;
        EXPECT_THAT(run.output, HasSubstr("Content does not load: " + content + c.reason)) << run.output;
        // The reason begins with a slash and so joins straight onto the folder's name. The second
        // check makes sure the message does not turn the relative name into a full path.
        EXPECT_THAT(run.output, ::testing::Not(HasSubstr(_folder.string() + "/" + content))) << run.output;
    }
}

// Every file of a folder by name, with its bytes.
std::map<std::string, std::string> FilesOf(const std::filesystem::path& folder) {
    // A directory is listed in no particular order. The map sorts by name, so two snapshots are
    // equal exactly when the names and bytes are.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] = ReadBytes(entry.path());
    }
    return files;
}

TEST_F(Boot, AProfileThatCannotBeWrittenIsPlayedOnFromWhatItHoldsAndLeftAsItWas) {
    const std::filesystem::path profile = _folder / "profile";
    {
        // Saved and closed before the modes change below, since nothing could be written to the
        // profile afterwards.
        std::string error;
        auto store = engine::SqliteStore::Open(profile, error);
        ASSERT_TRUE(store) << error;
        store->SetInt("Stage", 3);
        store->SetInt("Gold", 120);
    }
    // Root passes every file mode, so as root the game runs as the unprivileged "nobody".
    GameRunOptions options;
    if (geteuid() == 0) {
        options.user = 65534;
        options.group = 65534;
    }
    // The trace needs a place of its own, as the profile will refuse new files. The game may run
    // as another user, who must be able to pass through _folder (0755) and write into this one
    // (0777).
    const std::filesystem::path out = _folder / "out";
    std::filesystem::create_directory(out);
    ASSERT_EQ(chmod(_folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod(out.c_str(), 0777), 0);
    for (const auto& entry : std::filesystem::directory_iterator(profile)) ASSERT_EQ(chmod(entry.path().c_str(), 0444), 0);
    // With 0555 on the folder no file can be created or removed in it, which also rules out the
    // journal files SQLite keeps beside a database.
    ASSERT_EQ(chmod(profile.c_str(), 0555), 0);
    const auto before = FilesOf(profile);
    // Guards the comparison further down, which would prove little if the snapshot did not hold
    // the database.
    ASSERT_TRUE(before.count("profile.db"));

    const GameRun run = RunGame({"--headless", "--profile", profile.string(), "--autoplay", "--stages", "2", "--frames",
                                 "20000", "--trace-events", (out / "t.jsonl").string()},
                                options);
    // Status 126 with no output, when another user was asked for, is taken to mean that the game
    // did not start. Any other failure goes on to the checks.
    if (options.user && run.status == 126 && run.output.empty()) {
        GTEST_SKIP() << "running as root and cannot become an unprivileged user, whom file modes would stop";
    }
    // Done ahead of the remaining checks, so that a failed assertion cannot leave the folder
    // locked.
    ASSERT_EQ(chmod(profile.c_str(), 0755), 0);  // so the folder can be removed
    EXPECT_EQ(run.status, 0) << run.output;

    // Once, in plain words.
    const std::string notice = "progress of this run is not saved";
    const size_t at = run.output.find(notice);
    ASSERT_NE(at, std::string::npos) << run.output;
    // Searching again from one past the first match finds any second notice, even an overlapping
    // one.
    EXPECT_EQ(run.output.find(notice, at + 1), std::string::npos) << run.output;
    EXPECT_THAT(run.output, HasSubstr("playing on from the progress saved there"));

    // Stage 3 as saved, then stage 4, which this run holds only in memory.
    const std::string trace = ReadBytes(out / "t.jsonl");
    EXPECT_THAT(trace, HasSubstr("\"event\":\"StagesController.RequestStageSpawn\",\"args\":[\"3\","));
    EXPECT_THAT(trace, HasSubstr("\"event\":\"StagesController.StageFinished\",\"args\":[\"3\",\"true\"]"));
    EXPECT_THAT(trace, HasSubstr("\"event\":\"StagesController.StageFinished\",\"args\":[\"4\",\"true\"]"));

    // Compared before the store is opened again, because opening a database may itself touch the
    // files.
    EXPECT_EQ(FilesOf(profile), before);
    std::string error;
    auto store = engine::SqliteStore::Open(profile, error);
    ASSERT_TRUE(store) << error;
    // The values are still the ones saved at the start, although the run won two stages after
    // them.
    EXPECT_EQ(store->FindInt("Stage"), 3);
    EXPECT_EQ(store->FindInt("Gold"), 120);
}

}  // namespace
}  // namespace wirecity
