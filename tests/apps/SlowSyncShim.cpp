// Preloaded into the game (LD_PRELOAD) to stand for a slow disk: every fsync and fdatasync takes
// BG_SYNC_DELAY_MS milliseconds longer (30 when unset), and appends a line to the file
// BG_SYNC_LOG naming the thread that waited: "main" for the process's first thread, the one
// that runs the frames, "other" for any other.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

void Note() {
    const bool main = syscall(SYS_gettid) == getpid();
    if (const char* log = std::getenv("BG_SYNC_LOG")) {
        const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const char* line = main ? "main\n" : "other\n";
            (void)!write(fd, line, std::strlen(line));
            close(fd);
        }
    }
    const char* delay = std::getenv("BG_SYNC_DELAY_MS");
    const long ms = delay ? std::atol(delay) : 30;
    timespec t{ms / 1000, (ms % 1000) * 1000000};
    while (nanosleep(&t, &t) != 0) {
    }
}

template <typename Fn>
Fn Real(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    static const auto real = Real<int (*)(int)>("fsync");
    Note();
    return real(fd);
}

extern "C" int fdatasync(int fd) {
    static const auto real = Real<int (*)(int)>("fdatasync");
    Note();
    return real(fd);
}
