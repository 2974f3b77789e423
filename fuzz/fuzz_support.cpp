#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <fstream>

#include "engine/core/log.h"

namespace wirecity::fuzz {

namespace {

// Removes the folder when the process ends; the links go, what they point at stays.
struct MadeFolder {
    std::filesystem::path path;
    ~MadeFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};

}  // namespace

const std::filesystem::path& ContentFolder() {
    static const MadeFolder folder = [] {
        // The log would print every rejected input.
        engine::Log::SetStandardError(false);
        MadeFolder made{std::filesystem::temp_directory_path() / ("wirecity-fuzz-" + std::to_string(getpid()))};
        std::filesystem::create_directories(made.path / "fuzz");
        for (const auto& entry : std::filesystem::directory_iterator(WIRECITY_CONTENT)) {
            std::filesystem::create_directory_symlink(entry.path(), made.path / entry.path().filename());
        }
        return made;
    }();
    return folder.path;
}

void WriteFile(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

}  // namespace wirecity::fuzz
