#include "tests/support/game_run.h"

#include <sys/wait.h>

#include <cstdio>

namespace wirecity::testing {

GameRun RunGame(const std::string& arguments, const std::string& environment) {
    const std::string command =
        environment + " " + std::string(WIRECITY_BINARY_DIR) + "/wirecity " + arguments + " 2>&1";
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

}  // namespace wirecity::testing
