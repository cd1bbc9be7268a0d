// Preloaded into the game by the crash test (LD_PRELOAD) to kill it with SIGKILL at an exact
// point of its store writes: right after the n-th completed step of a statement whose SQL
// begins with BG_CRASH_SQL (n = BG_CRASH_NTH, 1 when unset). Without BG_CRASH_SQL it only
// passes every step on to SQLite.
#include <dlfcn.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

using StepFn = int (*)(sqlite3_stmt*);

extern "C" int sqlite3_step(sqlite3_stmt* stmt) {
    static StepFn real = nullptr;
    static long seen = 0;
    if (!real) real = reinterpret_cast<StepFn>(dlsym(RTLD_NEXT, "sqlite3_step"));
    const int rc = real(stmt);
    const char* prefix = std::getenv("BG_CRASH_SQL");
    if (prefix && *prefix && (rc == SQLITE_DONE || rc == SQLITE_ROW)) {
        const char* sql = sqlite3_sql(stmt);
        if (sql && std::strncmp(sql, prefix, std::strlen(prefix)) == 0) {
            const char* nth = std::getenv("BG_CRASH_NTH");
            if (++seen >= (nth ? std::atol(nth) : 1)) kill(getpid(), SIGKILL);
        }
    }
    return rc;
}
