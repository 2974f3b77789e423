/*
 * Takes an exclusive flock without waiting and keeps the descriptor open, since closing it gives
 * up the lock.
 */
#include "engine/app/profile_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

ProfileLock::ProfileLock(const std::filesystem::path& profileDir) {
    const std::filesystem::path file = profileDir / kFileName;
    _fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // An existing lock file that cannot be written can still be locked through a read-only
    // descriptor.
    if (_fd < 0) _fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (_fd < 0) return;
    if (flock(_fd, LOCK_EX | LOCK_NB) == 0) return;
    // Saved first, because close may change errno.
    const int error = errno;
    close(_fd);
    _fd = -1;
    if (error == EWOULDBLOCK) {
        throw ProfileInUseError("the profile " + profileDir.string() + " is in use by another game");
    }
}

ProfileLock::~ProfileLock() {
    if (_fd >= 0) close(_fd);
}

}  // namespace engine
