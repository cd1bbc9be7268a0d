/*
 * Trains a value network by self-play and measures how well it plays. Each round gives every
 * thread a copy of the weights, lets it play its own numbered games and adjust the copy after each
 * ply, then folds the changes back into the shared network. A network value is the winning chance
 * of the side about to move, so a play is worth one minus what the opponent sees at its end.
 * Random streams come from a seed and a game number alone, not from thread timing.
 */
#include "engine/eval/Training.h"

#include <algorithm>
#include <thread>

#include "engine/eval/Features.h"
#include "engine/eval/Match.h"
#include "platform/core/Random.h"

namespace eval {
namespace {

// Scrambles two numbers into one seed so that neighbouring game numbers start very different
// random streams; the unsigned products simply wrap.
uint64_t mix(uint64_t a, uint64_t b) {
    uint64_t z = a * 0x9E3779B97F4A7C15ull + b + 0x632BE59BD9B4E019ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Values of the plays' end positions for the mover: the other side is to move there.
Eigen::VectorXf playValues(const Network& net, const std::vector<Play>& plays, int32_t mover,
                           Eigen::MatrixXf& x) {
    const int32_t other = rules::opponentOf(mover);
    x.resize(kInputs, static_cast<Eigen::Index>(plays.size()));
    for (std::size_t i = 0; i < plays.size(); ++i)
        encode(plays[i].end, other, x.col(static_cast<Eigen::Index>(i)).data());
    Eigen::VectorXf v = 1.0f - net.EvaluateAll(x).array();
    // A finished game needs no estimate: with no checkers left the mover has won, so the network's
    // guess is replaced by 1.
    for (std::size_t i = 0; i < plays.size(); ++i) {
        if (plays[i].end.InGame(mover) == 0) v[static_cast<Eigen::Index>(i)] = 1.0f;
    }
    return v;
}

}  // namespace

// Needs at least one play, which legalPlays gives even when nothing can move.
std::size_t greedyPlay(const Network& net, const std::vector<Play>& plays, int32_t mover) {
    Eigen::MatrixXf x;
    const Eigen::VectorXf v = playValues(net, plays, mover, x);
    Eigen::Index best = 0;
    v.maxCoeff(&best);
    return static_cast<std::size_t>(best);
}

Trainer::Trainer(const TrainConfig& config, Network net) : config_(config), net_(std::move(net)) {}

int32_t Trainer::PlayGame(uint64_t index, float alpha, Network& net,
                          Network::Gradient& trace) const {
    platform::Random random(mix(config_.seed, index));
    const int32_t type = net.gameType;
    Position position = Position::Start(type);
    int32_t player = random.Range(0, 2) + 1;
    int32_t round = 1;
    Eigen::MatrixXf x;
    Eigen::VectorXf here(kInputs);
    trace.Zero();
    int32_t ply = 0;
    // The cap stops a game that goes on too long; what was learnt until then stays in net.
    for (; ply < 1500; ++ply) {
        // The trace turns sign at every ply: each position is seen by the side to move there.
        trace.Scale(-config_.lambda);
        encode(position, player, here.data());
        const float value = net.AddGradient(here, 1.0f, trace);
        const int32_t d1 = random.Range(1, 7);
        const int32_t d2 = random.Range(1, 7);
        const std::vector<Play> plays = legalPlays(position, player, d1, d2, round);
        const Eigen::VectorXf v = playValues(net, plays, player, x);
        Eigen::Index best = 0;
        v.maxCoeff(&best);
        position = plays[static_cast<std::size_t>(best)].end;
        const bool won = position.InGame(player) == 0;
        // Moves the earlier estimates towards the value seen after the play. With alpha 0.1, a
        // value of 0.6 and a best play of 0.7 the trace is applied at 0.1 * 0.1 = 0.01; a win
        // makes it 0.1 * 0.4 = 0.04.
        net.Apply(trace, alpha * ((won ? 1.0f : v[best]) - value));
        if (won) break;
        player = rules::opponentOf(player);
        if (player == 1) ++round;
    }
    return ply + 1;
}

void Trainer::Train(uint64_t games, const std::function<void(const Trainer&)>& afterRound) {
    const int32_t threads = std::max(1, config_.threads);
    const uint64_t perRound = static_cast<uint64_t>(threads) * config_.gamesPerThread;
    std::vector<Network> local(static_cast<std::size_t>(threads), net_);
    std::vector<Network::Gradient> traces(static_cast<std::size_t>(threads),
                                          Network::Gradient(net_));
    std::vector<uint64_t> plies(static_cast<std::size_t>(threads));
    const uint64_t goal = net_.gamesTrained + games;
    // Whole rounds can pass the goal: with 2 threads of 4 games, asking for 10 plays 16.
    // gamesPerThread must be at least 1, or the count would not advance.
    while (net_.gamesTrained < goal) {
        const uint64_t base = net_.gamesTrained;
        // A slowly falling rate: large steps early, finer ones once the play is sound.
        const float alpha = config_.alpha / (1.0f + static_cast<float>(base) / 500000.0f);
        // Each thread writes only to its own slots and reads net_, which stays unchanged until all
        // have joined.
        auto work = [&](int32_t t) {
            const auto i = static_cast<std::size_t>(t);
            local[i] = net_;
            plies[i] = 0;
            for (int32_t k = 0; k < config_.gamesPerThread; ++k) {
                // Numbers continue from the games already trained and do not overlap: with 4 games
                // each, thread 0 takes base to base + 3 and thread 1 base + 4 to base + 7.
                const uint64_t index = base + static_cast<uint64_t>(t) * config_.gamesPerThread +
                                       static_cast<uint64_t>(k);
                plies[i] += static_cast<uint64_t>(PlayGame(index, alpha, local[i], traces[i]));
            }
        };
        if (threads == 1) {
            work(0);
        } else {
            std::vector<std::thread> pool;
            for (int32_t t = 0; t < threads; ++t)
                pool.emplace_back(work, t);
            for (std::thread& th : pool)
                th.join();
        }
        // Each thread's change was learnt online against its own copy; the rounds join them.
        const Network start = net_;
        const float share = config_.sumThreads ? 1.0f : 1.0f / static_cast<float>(threads);
        // net_ changes in this loop, so each difference is taken from start. The fixed order
        // matters because floating-point sums depend on it.
        for (int32_t t = 0; t < threads; ++t) {
            const Network& l = local[static_cast<std::size_t>(t)];
            net_.w1 += share * (l.w1 - start.w1);
            net_.b1 += share * (l.b1 - start.b1);
            net_.w2 += share * (l.w2 - start.w2);
            net_.b2 += share * (l.b2 - start.b2);
            plies_ += plies[static_cast<std::size_t>(t)];
        }
        net_.gamesTrained = base + perRound;
        if (afterRound) afterRound(*this);
    }
}

std::vector<Labelled> plainPositions(int32_t gameType) {
    std::vector<Labelled> set;
    // The mover's last one or two checkers on its last point, the other side far from done: a
    // won position; the same with the sides swapped: a lost one.
    for (int32_t mover = 1; mover <= 2; ++mover) {
        const int32_t other = rules::opponentOf(mover);
        for (int32_t last = 1; last <= 2; ++last) {
            for (int32_t won = 0; won <= 1; ++won) {
                Position p;
                p.gameType = gameType;
                const int32_t winnerColor = won ? mover : other;
                const int32_t loserColor = won ? other : mover;
                // Finds the point by searching for the mileage, so the same call serves both
                // colours and both game types; colour 2 is stored negative.
                auto put = [&](int32_t color, int32_t mileage, int32_t n) {
                    for (int32_t pos = 1; pos <= rules::kPoints; ++pos) {
                        if (rules::mileageAt(gameType, color, pos) == mileage) {
                            p.at[static_cast<std::size_t>(pos)] +=
                                static_cast<int8_t>(color == 1 ? n : -n);
                        }
                    }
                };
                put(winnerColor, 23, last);
                // The loser still has a heavy board to bear off: no throw saves it.
                put(loserColor, 18, 5);
                put(loserColor, 19, 5);
                put(loserColor, 20, 5);
                // With the loser to move it needs two turns at least; with the winner to move it
                // is over at once.
                set.push_back(Labelled{p, mover, won ? 1.0f : 0.0f});
            }
        }
    }
    return set;
}

float meanSquaredError(const Network& net, const std::vector<Labelled>& set) {
    // An empty set has no mean, and the division below would be by zero.
    if (set.empty()) return 0.0f;
    Eigen::VectorXf x(kInputs);
    float sum = 0.0f;
    for (const Labelled& l : set) {
        encode(l.position, l.mover, x.data());
        const float e = net.Evaluate(x) - l.target;
        sum += e * e;
    }
    return sum / static_cast<float>(set.size());
}

double winShareAgainstRuleTable(const Network& net, int32_t games, uint64_t seed) {
    const TurnPolicy mine =
        playsPolicy([&net](const rules::MatchState& s, const std::vector<Play>& plays,
                           platform::Random&) { return greedyPlay(net, plays, s.currentPlayer); });
    const TurnPolicy table = ruleTablePolicy();
    int32_t won = 0;
    for (int32_t g = 0; g < games; ++g) {
        // Each game has its own stream, so two networks measured with one seed start every game
        // from the same random state.
        platform::Random random(mix(seed, static_cast<uint64_t>(g)));
        if (playGame(net.gameType, mine, table, random) == 1) ++won;
    }
    return games > 0 ? static_cast<double>(won) / games : 0.0;
}

}  // namespace eval
