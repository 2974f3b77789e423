/*
 * Runs the game binary as a child process, gathers its output through one pipe and turns its end
 * into a status. Arguments and environment are laid out first; then posix_spawn starts the child,
 * or fork and execve when another user is asked for. The parent reads to end of file before it
 * waits, because a child blocked on a full pipe would never exit.
 */
#include "tests/support/game_run.h"

#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace wirecity::testing {
namespace {

std::vector<std::string> Environment(const std::vector<std::string>& added) {
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // The name keeps its '=', so a longer name does not match by accident: "HOME=/root" gives
        // "HOME=", which an added "HOME=/tmp" replaces but an added "HOMEPAGE=x" does not.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& a : added) replaced |= a.rfind(name, 0) == 0;
        if (!replaced) entries.push_back(entry);
    }
    entries.insert(entries.end(), added.begin(), added.end());
    return entries;
}

// The pointers borrow the strings' own buffers, so the vector must outlive them and stay unchanged
// until the child has started. The closing null marks the end of the list for exec.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

GameRun RunGame(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    return RunGame(arguments, GameRunOptions{environment, {}, std::nullopt, 0});
}

GameRun RunGame(const std::vector<std::string>& arguments, const GameRunOptions& options) {
    GameRun run;
    std::vector<std::string> argv = {std::string(WIRECITY_BINARY_DIR) + "/wirecity"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = Environment(options.environment);
    std::vector<char*> argvPointers = Pointers(argv);
    std::vector<char*> envpPointers = Pointers(envp);
    const std::string folder = options.workingFolder.string();

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return run;
    pid_t pid = -1;
    if (!options.user) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The duplicates lose close-on-exec; the pipe's own ends close in the child at exec.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        // posix_spawn returns an error number rather than -1, so failure is turned into pid -1,
        // the value fork gives and the check below expects.
        if (posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argvPointers.data(), envpPointers.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    } else {
        // Spawning cannot change the user: fork, and between fork and exec make only calls that
        // are safe there, on what was made beforehand.
        pid = fork();
        if (pid == 0) {
            // Once forked, a failure can only show as an exit status: 126 when the setup fails,
            // 127 when execve does. _exit skips the exit handlers and stream buffers copied from
            // the test process.
            if (dup2(fds[1], STDOUT_FILENO) < 0 || dup2(fds[1], STDERR_FILENO) < 0) _exit(126);
            if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
            // The user changes last, because setting the groups needs the rights that setuid gives
            // up.
            if (setgroups(0, nullptr) != 0 || setgid(options.group) != 0 || setuid(*options.user) != 0) _exit(126);
            execve(argvPointers[0], argvPointers.data(), envpPointers.data());
            _exit(127);
        }
    }
    // While the parent holds its own write end, the read loop below would never see end of file.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        run.output = "cannot start " + argv[0];
        return run;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) run.output.append(buffer, size_t(n));
        else if (n == 0 || errno != EINTR) break;
    }
    close(fds[0]);
    int raw = 0;
    // A signal can interrupt the wait, so it is retried; otherwise raw would not hold the child's
    // status.
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

}  // namespace wirecity::testing
