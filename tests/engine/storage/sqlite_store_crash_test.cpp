/*
 * Forks a writer that stores numbered values and reports each over a pipe, kills it with SIGKILL
 * at a point that varies by round, then checks that the database is intact and that the reported
 * values can be read back. The rounds share one folder and one growing list of reported counters,
 * so a later round also checks what earlier kills left behind. The parent must close its copy of
 * the pipe's write end before it reads, or the pipe would not end when the writer dies.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/engine/storage/store_test_helpers.h"

namespace engine::storage_tests {
namespace {

std::string Key(int counter) { return "crash/" + std::to_string(counter); }

// Runs in the forked child: writes key after key, and tells the parent each counter once its
// write has returned, until killed.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& profile, int first, int acknowledgements) {
    std::string error;
    auto store = SqliteStore::Open(profile, error);
    if (!store) {
        std::fprintf(stderr, "writer: %s\n", error.c_str());
        _exit(2);
    }
    for (int counter = first; counter < first + 100000; ++counter) {
        // Parity picks the kind, and the check after the kill picks its lookup the same way: 1002
        // is read back as an int, 1003 as the text "1003".
        if (counter % 2 == 0) {
            store->SetInt(Key(counter), counter);
        } else {
            store->SetString(Key(counter), std::to_string(counter));
        }
        if (write(acknowledgements, &counter, sizeof counter) != sizeof counter) _exit(3);
    }
    _exit(4);
}

bool ReadCounter(int fd, int& counter) {
    auto* bytes = reinterpret_cast<char*>(&counter);
    size_t got = 0;
    while (got < sizeof counter) {
        const ssize_t n = read(fd, bytes + got, sizeof counter - got);
        if (n < 0 && errno == EINTR) continue;
        // Zero means that the last write end is closed, which is how the parent learns that the
        // dead writer's reports are used up.
        if (n <= 0) return false;
        got += size_t(n);
    }
    return true;
}

TEST(SqliteStoreCrash, KeepsEveryWriteThatReturnedBeforeTheKill) {
    TempFolder folder;
    const auto file = folder.path / "profile.db";
    constexpr int rounds = 30;
    std::vector<int> returned;
    for (int round = 0; round < rounds; ++round) {
        // Acknowledgements to wait for before the kill; 0 kills the writer while it opens.
        const int killAfter = round * 7 % 23;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(fds[0]);
            WriteUntilKilled(folder.path, round * 1000, fds[1]);
        }
        close(fds[1]);
        int counter = 0;
        for (int i = 0; i < killAfter && ReadCounter(fds[0], counter); ++i) returned.push_back(counter);
        kill(child, SIGKILL);
        // What the writer managed to report before it died returned as well.
        while (ReadCounter(fds[0], counter)) returned.push_back(counter);
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A writer that left by itself, with status 2, 3 or 4, fails the round here, so a store
        // that did not open cannot pass for a survived kill.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": writer status " << status;

        // Checked before the store opens, because opening moves a damaged file aside and would
        // hide the damage.
        ASSERT_EQ(Rows(file, "PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}))
            << "round " << round;
        LogCapture log;
        const auto store = OpenStore(folder.path);
        EXPECT_EQ(log.lines, std::vector<std::string>{}) << "round " << round;
        std::vector<int> missing;
        for (int c : returned) {
            const bool found =
                c % 2 == 0 ? store->FindInt(Key(c)) == c : store->FindString(Key(c)) == std::to_string(c);
            if (!found) missing.push_back(c);
        }
        ASSERT_EQ(missing, std::vector<int>{}) << "round " << round;
    }
    // The waits alone add up to 331 counters over the 30 rounds, well above the 150 asked for.
    EXPECT_GT(returned.size(), size_t(rounds * 5)) << "the writer got to write";
}

}  // namespace
}  // namespace engine::storage_tests
