// wirecity-levels: checks the authored stages before a player meets them.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/scene/resources.h"
#include "game/flow/content_validator.h"

namespace {

constexpr const char* kUsage =
    "usage: wirecity-levels COMMAND [--content DIR]\n"
    "  validate   load every stage set, stage, segment template and configuration asset;\n"
    "             report each fault with its file\n"
    "exit status: 0 when all is well, 1 when faults were found, 2 for bad arguments\n";

int Validate(const std::filesystem::path& content) {
    engine::Resources resources(content);
    wirecity::ContentValidator validator(resources);
    const auto faults = validator.Validate();
    for (const auto& fault : faults) std::printf("%s\n", fault.message.c_str());
    std::printf("%d documents read, %zu faults\n", validator.documentsRead(), faults.size());
    return faults.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string command;
    std::filesystem::path content = WIRECITY_DEFAULT_CONTENT;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--content" && i + 1 < argc) {
            content = argv[++i];
        } else if (command.empty() && !arg.starts_with("-")) {
            command = arg;
        } else {
            std::fprintf(stderr, "wirecity-levels: unexpected argument %s\n%s", argv[i], kUsage);
            return 2;
        }
    }
    if (!std::filesystem::is_directory(content)) {
        std::fprintf(stderr, "wirecity-levels: no content folder at %s\n", content.c_str());
        return 2;
    }
    if (command == "validate") return Validate(content);
    std::fprintf(stderr, "wirecity-levels: unknown command '%s'\n%s", command.c_str(), kUsage);
    return 2;
}
