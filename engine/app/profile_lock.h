#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>

namespace engine {

// Another game holds the profile folder.
class ProfileInUseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Holds profile.lock of a profile folder for the life of the game, so a second game started on
// the same profile stops instead of writing over the first one's progress. The system lets go
// of the lock when the process ends, however it ends.
class ProfileLock {
public:
    // Throws ProfileInUseError when another process holds the lock. A folder where no lock file
    // can be made or opened (read-only, for one) is not locked: nothing can be saved there anyway.
    explicit ProfileLock(const std::filesystem::path& profileDir);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    bool held() const { return _fd >= 0; }

    static constexpr const char* kFileName = "profile.lock";

private:
    int _fd = -1;
};

}  // namespace engine
