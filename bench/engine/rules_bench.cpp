#include <benchmark/benchmark.h>

#include <memory>

#include "engine/rules/Opponent.h"
#include "engine/rules/OwnedMatch.h"
#include "engine/rules/Rules.h"
#include "engine/rules/StrongPlayer.h"
#include "platform/core/Random.h"

namespace {

using rules::OwnedMatch;

// Positions: 0 opening, 1 a middle game; of game type 1 or 2. The throw is the same in each.
std::unique_ptr<OwnedMatch> position(int type, int which, int player) {
    auto m = std::make_unique<OwnedMatch>(type);
    if (which == 0) {
        m->SetStart();
    } else if (type == 1) {
        for (auto [point, n] : {std::pair{6, 2}, {7, 3}, {8, 2}, {13, 4}, {19, 2}, {24, 2}})
            m->Place(1, point, n);
        for (auto [point, n] : {std::pair{1, 2}, {12, 3}, {17, 3}, {18, 3}, {16, 2}, {22, 2}})
            m->Place(2, point, n);
    } else {
        for (auto [point, n] : {std::pair{13, 6}, {17, 2}, {20, 2}, {24, 2}, {3, 1}, {8, 2}})
            m->Place(1, point, n);
        for (auto [point, n] : {std::pair{1, 5}, {5, 2}, {9, 2}, {14, 2}, {19, 2}, {22, 2}})
            m->Place(2, point, n);
    }
    m->Throw(player, 5, 3);
    return m;
}

void BM_isMovesExists(benchmark::State& state) {
    auto m = position(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rules::isMovesExists(m->state));
    }
}
BENCHMARK(BM_isMovesExists)->ArgNames({"type", "middle"})->ArgsProduct({{1, 2}, {0, 1}});

// The computer's whole decision: candidates, finalists, the pick.
void BM_checkAllMoves(benchmark::State& state) {
    auto m = position(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 2);
    platform::Random random(1);
    for (auto _ : state) {
        auto candidates = rules::computerCandidates(m->state);
        auto best = rules::finalists(candidates);
        benchmark::DoNotOptimize(rules::pickFinalist(best, random));
    }
}
BENCHMARK(BM_checkAllMoves)->ArgNames({"type", "middle"})->ArgsProduct({{1, 2}, {0, 1}});

// The strong opponent's first choice of a throw: the whole-throw search and its look-ahead.
void BM_chooseStrongMove(benchmark::State& state) {
    auto m = position(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 2);
    platform::Random random(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rules::chooseStrongMove(m->state, random));
    }
}
BENCHMARK(BM_chooseStrongMove)
    ->ArgNames({"type", "middle"})
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Every move of the current player, the full list (what a lifted checker's targets cost in sum).
void BM_collectMoves(benchmark::State& state) {
    auto m = position(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rules::collectMoves(m->state));
    }
}
BENCHMARK(BM_collectMoves)->ArgNames({"type", "middle"})->ArgsProduct({{1, 2}, {0, 1}});

}  // namespace
