#pragma once

#include <filesystem>
#include <string>

namespace platform::device {

// An advisory lock on a file in a data folder, held for as long as this object lives, so two
// runs never share the folder's stores. The kernel drops it when the process ends, however it
// ends: a crash leaves no stale lock behind, and nothing needs cleaning up at the next start.
class InstanceLock {
public:
    static constexpr const char* kFileName = "backgammon.lock";

    // Tries once, without waiting.
    explicit InstanceLock(const std::filesystem::path& dataDir);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool held() const { return fd_ >= 0; }
    // Another process (or another lock of this one) holds the folder.
    bool heldElsewhere() const { return heldElsewhere_; }
    // Why the lock file could not be opened or locked at all (a read-only folder): empty when
    // it is held or held elsewhere.
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
    std::string error_;
};

}  // namespace platform::device
