// Server requests: the ratings with 10,000 ranked players, in process and over loopback, and the
// profile sync over loopback. Reports requests per second and the 99th percentile latency.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/Actions.h"
#include "server/Form.h"
#include "server/HttpServer.h"
#include "server/SqliteStore.h"

namespace {

// Times server requests by two routes against one shared database: calling the action handler
// directly, and posting forms through a real HTTP server on a thread of the same process. The
// first benchmark to ask for the world pays for filling the database; the later ones reuse it, and
// the server is added when a loopback benchmark first needs it. Both routes go through the same
// timing loop, which keeps every request's duration so that percentiles can be taken afterwards.
constexpr int kPlayers = 10'000;

// One database of kPlayers players with a few wins each, built once for the whole run.
struct World {
    World() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bg-server-bench-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so it needs the string's own writable buffer.
        dir = mkdtemp(pattern.data());
        store = std::make_unique<server::SqliteStore>(dir / "server.db");
        actions = std::make_unique<server::Actions>(*store);
        // One timestamp serves every player and win, so all the wins count towards the same period
        // keys.
        const std::int64_t now = server::SystemClock();
        std::vector<server::PeriodKey> periods;
        for (server::Period p : server::kPeriods)
            periods.push_back(server::PeriodOf(p, now));
        for (int i = 0; i < kPlayers; ++i) {
            const std::int32_t id = store->CreatePlayer(now);
            // One to three wins by index: i = 5 gets three, with chips 3, 4 and 5 (35, 36 and 37
            // modulo 16).
            for (int w = 0; w < 1 + i % 3; ++w) {
                const std::int32_t chips = (i * 7 + w) % 16;
                store->RecordWin({id,
                                  1 + w % 2,
                                  300.0 + i % 200,
                                  30 + i % 40,
                                  chips,
                                  server::PointsForWin(chips),
                                  now,
                                  {}},
                                 periods);
            }
        }
    }
    // Users go before what they refer to: the server holds the actions, the actions hold the
    // store, and the folder is removed last.
    ~World() {
        http.reset();
        actions.reset();
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    // Started on first use, so the in-process benchmark runs without it.
    server::HttpServer& Http() {
        if (!http) {
            server::HttpOptions options;
            options.port = 0;
            http = std::make_unique<server::HttpServer>(*actions, options);
            // Bound on the calling thread before Run starts on its own, because the caller reads
            // the port as soon as this returns.
            http->Bind(nullptr);
            serving = std::thread([this] { http->Run(); });
        }
        return *http;
    }
    void StopHttp() {
        if (!http) return;
        http->Stop();
        serving.join();
    }

    std::filesystem::path dir;
    std::unique_ptr<server::SqliteStore> store;
    std::unique_ptr<server::Actions> actions;
    std::unique_ptr<server::HttpServer> http;
    std::thread serving;
};

World& TheWorld() {
    static World world;
    return world;
}

struct StopAtExit {
    ~StopAtExit() { TheWorld().StopHttp(); }
};

void ReportLatency(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    // With 1,000 samples these read indexes 500 and 990 of the sorted list; neither index can
    // reach the size, even with one sample.
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

template <typename F>
void Timed(benchmark::State& state, F&& request) {
    std::vector<double> micros;
    // Room for 65,536 samples up front, so shorter runs never reallocate between requests.
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        request();
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    ReportLatency(state, micros);
}

// Arg 0: a player outside the shown places, whose own rows are looked up; 1: no player.
void BM_GetLeaderboardsInProcess(benchmark::State& state) {
    World& world = TheWorld();
    // Parsed once outside the timed loop, so the in-process figure leaves form parsing out.
    const auto form = server::Form::Parse(state.range(0) == 0 ? "action=getLeaderboards&id=5000"
                                                              : "action=getLeaderboards&id=0");
    Timed(state, [&] {
        server::Answer answer = world.actions->Handle(*form);
        benchmark::DoNotOptimize(answer.body.data());
    });
}
BENCHMARK(BM_GetLeaderboardsInProcess)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void Loopback(benchmark::State& state, const std::string& body) {
    static StopAtExit stopAtExit;
    World& world = TheWorld();
    // One client serves the whole run; with keep-alive the connection is reused instead of being
    // opened for each request.
    httplib::Client client("127.0.0.1", world.Http().port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    Timed(state, [&] {
        auto r = client.Post("/velmo/user_data.php", body, "application/x-www-form-urlencoded");
        if (!r || r->status != 200) state.SkipWithError("request failed");
    });
}

void BM_GetLeaderboardsLoopback(benchmark::State& state) {
    Loopback(state, "action=getLeaderboards&id=5000");
}
// Wall time, since the work happens on the server's thread while this one mostly waits.
BENCHMARK(BM_GetLeaderboardsLoopback)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GetUserDataLoopback(benchmark::State& state) {
    // The body is already URL-encoded: %2F stands for the slash in 1.0.0/ru.
    Loopback(state,
             "action=getUserData&id=5000&avatar=3&keys=2&level=4&game_version=1.0.0%2Fru&"
             "platform=Linux&version=0.1.0&check_games=False&quest_id=2&username=Bench");
}
BENCHMARK(BM_GetUserDataLoopback)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
