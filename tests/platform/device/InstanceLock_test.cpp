/*
 * Checks that a folder can be locked by one holder at a time, that the lock ends with its holder
 * even when the process is killed, and that a lock which cannot be made reports an error instead
 * of another holder.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/device/InstanceLock.h"

namespace platform::device {
namespace {

namespace fs = std::filesystem;

struct InstanceLockTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable string.
        std::string pattern = (fs::temp_directory_path() / "bg-lock-XXXXXX").string();
        dir = mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(InstanceLockTest, OneHolderPerFolderUntilItGoes) {
    auto first = std::make_unique<InstanceLock>(dir);
    ASSERT_TRUE(first->held()) << first->error();
    // The same process asks again, so the lock must not be one that belongs to the process as a
    // whole.
    InstanceLock second(dir);
    EXPECT_FALSE(second.held());
    EXPECT_TRUE(second.heldElsewhere());
    EXPECT_TRUE(second.error().empty());
    first.reset();
    EXPECT_TRUE(InstanceLock(dir).held());
}

TEST_F(InstanceLockTest, AProcessKilledWhileHoldingItLeavesNoStaleLock) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceLock lock(dir);
        // Sent to the parent because a failed assertion in the child would not reach its test
        // result.
        const char held = lock.held() ? '1' : '0';
        (void)!write(ready[1], &held, 1);
        pause();
        _exit(0);
    }
    // With the parent's write end closed, read returns 0 if the child dies early instead of
    // blocking forever.
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    EXPECT_EQ(held, '1');
    EXPECT_TRUE(InstanceLock(dir).heldElsewhere());
    // SIGKILL cannot be caught, so no destructor releases the lock. Waiting for the child makes
    // sure it is gone before the next try.
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(InstanceLock(dir).held());
}

TEST_F(InstanceLockTest, AFolderWhereNoFileCanBeMadeSaysWhy) {
    InstanceLock lock(dir / "missing" / "deeper");
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(lock.heldElsewhere());
    EXPECT_NE(lock.error().find("No such file"), std::string::npos) << lock.error();
}

}  // namespace
}  // namespace platform::device
