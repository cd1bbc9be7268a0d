// Preloaded into the game (LD_PRELOAD) to stand for a disk that fills up now and then: writes
// into the folder BG_FULL_DIR fail with ENOSPC while the disk is "full". The disk fills by
// count, not by clock, so a seeded headless run meets it at the same moments each time:
// BG_FULL_WINDOWS="from:count,..." makes the frame thread's writes into the folder numbered
// from+1 to from+count fail (counting the failed ones), and any thread's write fails while
// the frame thread's count is inside a window. BG_FULL_REPORT names a file that gets the
// frame thread's count and the number of writes refused, when the process ends.
// BG_FULL_CAPACITY, in bytes, makes the folder a disk of that size: a write that would make
// its files larger than that together is refused too.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Shim {
    std::string dir;
    std::vector<std::pair<long, long>> windows;
    long long capacity = 0;
    std::atomic<long> count{0};
    std::atomic<long> refused{0};

    Shim() {
        if (const char* d = std::getenv("BG_FULL_DIR")) dir = d;
        if (const char* c = std::getenv("BG_FULL_CAPACITY")) capacity = std::atoll(c);
        if (const char* w = std::getenv("BG_FULL_WINDOWS")) {
            const char* p = w;
            while (*p) {
                char* end = nullptr;
                const long from = std::strtol(p, &end, 10);
                if (end == p || *end != ':') break;
                p = end + 1;
                const long n = std::strtol(p, &end, 10);
                if (end == p) break;
                windows.emplace_back(from, n);
                p = *end == ',' ? end + 1 : end;
            }
        }
    }
    static void Report();
    bool InWindow(long n) const {
        for (const auto& [from, len] : windows) {
            if (n > from && n <= from + len) return true;
        }
        return false;
    }
    bool Watched(int fd) const {
        if (dir.empty()) return false;
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        char path[4096];
        const ssize_t n = readlink(link, path, sizeof path - 1);
        if (n <= 0) return false;
        path[n] = '\0';
        return std::strncmp(path, dir.c_str(), dir.size()) == 0;
    }
    long long Used() const {
        long long used = 0;
        if (DIR* d = opendir(dir.c_str())) {
            while (const dirent* e = readdir(d)) {
                struct stat st {};
                if (fstatat(dirfd(d), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
                    used += st.st_size;
            }
            closedir(d);
        }
        return used;
    }
    // Whether writing n bytes at `at` (-1: the file's position) is refused as on a full disk.
    bool Full(int fd, size_t n, long long at) {
        if (!Watched(fd)) return false;
        const bool main = syscall(SYS_gettid) == getpid();
        bool full = InWindow(main ? ++count : count.load());
        if (!full && capacity > 0) {
            struct stat st {};
            if (at < 0) at = lseek(fd, 0, SEEK_CUR);
            const long long growth =
                fstat(fd, &st) == 0 ? at + static_cast<long long>(n) - st.st_size : 0;
            full = growth > 0 && Used() + growth > capacity;
        }
        if (full) ++refused;
        return full;
    }
};

// Never destroyed: writes go on while the process ends.
Shim& TheShim() {
    static Shim* shim = [] {
        auto* made = new Shim;
        std::atexit(Shim::Report);
        return made;
    }();
    return *shim;
}

void Shim::Report() {
    const char* report = std::getenv("BG_FULL_REPORT");
    if (!report) return;
    if (FILE* f = std::fopen(report, "w")) {
        std::fprintf(f, "%ld %ld\n", TheShim().count.load(), TheShim().refused.load());
        std::fclose(f);
    }
}

template <typename Fn>
Fn Real(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buf, size_t n) {
    static const auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    if (TheShim().Full(fd, n, -1)) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, buf, n);
}

extern "C" ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
    static const auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    if (TheShim().Full(fd, n, at)) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, buf, n, at);
}

extern "C" ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t at) {
    static const auto real = Real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    if (TheShim().Full(fd, n, at)) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, buf, n, at);
}

extern "C" ssize_t writev(int fd, const struct iovec* iov, int n) {
    static const auto real = Real<ssize_t (*)(int, const struct iovec*, int)>("writev");
    size_t bytes = 0;
    for (int i = 0; i < n; ++i)
        bytes += iov[i].iov_len;
    if (TheShim().Full(fd, bytes, -1)) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, iov, n);
}
