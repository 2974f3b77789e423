// Runs the built game with a fresh profile, playing by itself, and reads what it leaves behind.
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/storage/sqlite_store.h"

namespace wirecity {
namespace {

// Every stage of the set a fresh player gets.
int AuthoredStages() {
    // The count is read from the content in the source tree, so adding a stage needs no change
    // here. A missing or malformed file makes the parser throw, which fails the test.
    std::ifstream in(std::string(WIRECITY_SOURCE_DIR) + "/content/stages/sets/control.json");
    return int(nlohmann::json::parse(in).at("stages").size());
}

// Runs the game through the shell and returns its exit code, or -1 if the pipe cannot be opened or
// the process did not exit normally. Arguments are pasted in unquoted, so spaces separate them.
// Output, with stderr merged in, is read to its end before pclose waits; a child blocked on a full
// pipe would otherwise never finish.
int RunGame(const std::string& arguments, std::string& output) {
    const std::string command = std::string(WIRECITY_BINARY_DIR) + "/wirecity " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int raw = pclose(pipe);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(Autoplay, AFreshProfileWinsEveryAuthoredStage) {
    const int authoredStages = AuthoredStages();
    ASSERT_GE(authoredStages, 12);
    // The process id keeps test runs going on at the same time apart, and clearing the folder
    // first makes the profile fresh even if an earlier run left one under the same id.
    const auto folder = std::filesystem::temp_directory_path() / ("wirecity-autoplay-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string output;
    // The game is told to play as many stages as were counted, and the frame limit bounds a run
    // that gets stuck.
    const int status = RunGame("--headless --profile " + (folder / "profile").string() + " --autoplay --stages " +
                                   std::to_string(authoredStages) + " --frames 100000 --trace-events " +
                                   (folder / "t.jsonl").string(),
                               output);
    ASSERT_EQ(status, 0) << output;

    std::set<std::string> won;
    int lost = 0;
    std::ifstream in(folder / "t.jsonl");
    std::string line;
    // Each line is a JSON document of its own. Event arguments are stored as strings, hence the
    // comparison with "true" and the stage numbers kept as text.
    while (std::getline(in, line)) {
        const auto doc = nlohmann::json::parse(line);
        if (doc.at("event") != "StagesController.StageFinished") continue;
        if (doc.at("args").at(1) == "true") won.insert(doc.at("args").at(0).get<std::string>());
        else ++lost;
    }
    std::set<std::string> expected;
    for (int i = 0; i < authoredStages; ++i) expected.insert(std::to_string(i));
    // The set ignores the order of wins, but a stage skipped or one too many makes it differ.
    EXPECT_EQ(won, expected);
    EXPECT_EQ(lost, 0);

    std::string error;
    auto store = engine::SqliteStore::Open(folder / "profile", error);
    ASSERT_TRUE(store) << error;
    // Winning stage n saves n + 1, so after stages 0 to 11 of a list of twelve the store would
    // hold 12.
    EXPECT_EQ(store->FindInt("Stage"), authoredStages);
    const std::string log = [&] {
        std::ifstream file(folder / "profile/log.txt");
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }();
    EXPECT_EQ(log.find("Autoplay: gave up"), std::string::npos) << log;
    std::filesystem::remove_all(folder);
}

TEST(Autoplay, TheStageLimitIsCheckedOnTheCommandLine) {
    // Zero, a word and a missing value must each be refused with exit code 2 and a message that
    // names the option.
    for (const char* bad : {"--stages 0", "--stages two", "--stages"}) {
        std::string output;
        EXPECT_EQ(RunGame(std::string("--headless ") + bad, output), 2) << bad;
        EXPECT_NE(output.find("--stages"), std::string::npos) << output;
    }
}

}  // namespace
}  // namespace wirecity
