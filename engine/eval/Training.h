#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/eval/Network.h"
#include "engine/eval/Position.h"

// Self-play with temporal differences: the network plays both sides by its own judgement, and
// after each game moves every position's value towards the λ-return of the positions after it.
// Games are played in rounds: each thread learns its share online from the weights of the round's
// start, and the round ends with the mean of the threads' weights, joined in thread order, so a
// seed and a thread count give the same weights on every run and from a checkpoint.
namespace eval {

struct TrainConfig {
    int32_t threads = 1;
    int32_t gamesPerThread = 4;
    float alpha = 0.1f;
    float lambda = 0.7f;
    uint64_t seed = 1;
    // How a round joins the threads' changes: their mean (each thread's games count 1 / threads,
    // steady), or their sum (every game counts fully, as in one online run, and the round moves
    // further: pair it with a smaller alpha).
    bool sumThreads = false;
};

// The index of the play whose end position the network likes best for the mover.
std::size_t greedyPlay(const Network& net, const std::vector<Play>& plays, int32_t mover);

class Trainer {
public:
    Trainer(const TrainConfig& config, Network net);

    // Plays at least `games` more games, in whole rounds; `afterRound` sees the games done so
    // far (net().gamesTrained).
    void Train(uint64_t games, const std::function<void(const Trainer&)>& afterRound = {});

    const Network& net() const { return net_; }
    // Plies of the games played so far.
    uint64_t plies() const { return plies_; }

private:
    // One game of game number `index`, learnt online by `net`; returns its plies.
    int32_t PlayGame(uint64_t index, float alpha, Network& net, Network::Gradient& trace) const;

    TrainConfig config_;
    Network net_;
    uint64_t plies_ = 0;
};

// A fixed set of positions whose winner is plain (the mover's last checkers on its 1-point, or
// the other side's), and the network's mean squared error on them.
struct Labelled {
    Position position;
    int32_t mover = 1;
    float target = 0.0f;
};
std::vector<Labelled> plainPositions(int32_t gameType);
float meanSquaredError(const Network& net, const std::vector<Labelled>& set);

// The network (0-ply, colour 1) against the rule table (colour 2): its share of `games` won.
double winShareAgainstRuleTable(const Network& net, int32_t games, uint64_t seed);

}  // namespace eval
