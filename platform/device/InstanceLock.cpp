#include "platform/device/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::device {

InstanceLock::InstanceLock(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / kFileName;
    // Close-on-exec: a child (the link opener) must not inherit the lock and keep it after the
    // game has ended.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error_ = file.string() + ": " + std::strerror(errno);
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) {
            heldElsewhere_ = true;
        } else {
            error_ = file.string() + ": " + std::strerror(why);
        }
        return;
    }
    fd_ = fd;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform::device
