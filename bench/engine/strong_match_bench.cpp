// Matches of the rules alone, turn after turn as the game controller plays them, to measure the
// strong player: its win rate against the standard opponent (strong on the human side) and
// against the greedy scripted player (strong on the computer's side), and the time of each of its
// choices. Prints one JSON line per run.
//
//   bench_strong_match --type 1|2 --human greedy|strong --computer standard|strong
//                      [--matches N] [--seed S]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/rules/GreedyPolicy.h"
#include "engine/rules/Opponent.h"
#include "engine/rules/OwnedMatch.h"
#include "engine/rules/Rules.h"
#include "engine/rules/StrongPlayer.h"
#include "platform/core/Random.h"

namespace {

using Clock = std::chrono::steady_clock;

// One run's settings, with the defaults that parse() overrides. The human side is player 1 and the
// computer side player 2; the two names are compared as plain strings, and parse() refuses those
// that playTurn() has no branch for.
struct Config {
    int32_t type = 1;
    std::string human = "strong";
    std::string computer = "standard";
    int32_t matches = 200;
    std::uint64_t seed = 1;
};

// Sums over all matches of a run. A match without a winner counts in `stuck` and not in `played`,
// while its strong choices stay in `strongMs`.
struct Run {
    std::vector<double> strongMs;
    int32_t humanWins = 0;
    int32_t played = 0;
    int32_t stuck = 0;
};

// The lift and the move the board makes for a chosen start and target.
void makeMove(rules::MatchState& s, int32_t from, int32_t to) {
    // `from` must hold a checker, as the pointer is used unchecked. The targets are worked out
    // before the move, and the state gets their die index first, so that applyMove sees the state
    // as after a lift.
    ChipData* chip = rules::topChip(s, from);
    const rules::LiftTargets targets = rules::liftTargets(s, *chip);
    s.lesserDiceIndex = targets.lesserDiceIndex;
    rules::applyMove(s, *chip, to, targets.movesDetailed);
}

// Chooses for either side and records the time taken. The time includes entering the lesser mode,
// and a call that finds no move adds an entry too.
std::optional<rules::PlannedMove> strongMove(rules::MatchState& s, platform::Random& rng,
                                             Run& run) {
    const Clock::time_point start = Clock::now();
    rules::enterLesserMode(s);
    std::optional<rules::PlannedMove> move = rules::chooseStrongMove(s, rng);
    run.strongMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    return move;
}

// One turn of the current player; true when it ended the match.
bool playTurn(rules::MatchState& s, const Config& c, platform::Random& rng, Run& run) {
    const int32_t player = s.currentPlayer;
    rules::readThrow(s, rng.Range(1, 7), rng.Range(1, 7));
    if (player == 1) {
        // For player 1 a false result here ends the turn with no move made. It is asked again
        // after each move, since the dice left may allow none.
        if (!rules::enterLesserMode(s)) return false;
        while (true) {
            const std::optional<rules::PlannedMove> move =
                c.human == "strong" ? strongMove(s, rng, run) : rules::chooseGreedyMove(s, rng);
            if (!move) return false;
            makeMove(s, move->from, move->to);
            if (rules::winner(s) != 0) return true;
            if (rules::diceLeft(s) == 0 || !rules::enterLesserMode(s)) return false;
        }
    }
    // The result is not used on this side: having no move shows below as an empty choice or a null
    // pointer. The strong player enters the mode again before each choice, the standard one only
    // here.
    rules::enterLesserMode(s);
    while (true) {
        int32_t from = 0;
        int32_t to = 0;
        if (c.computer == "strong") {
            const std::optional<rules::PlannedMove> move = strongMove(s, rng, run);
            if (!move) return false;
            from = move->from;
            to = move->to;
        } else {
            const std::vector<MoveVariant> best = rules::finalists(rules::computerCandidates(s));
            const MoveVariant* chosen = rules::pickFinalist(best, rng);
            if (!chosen) return false;
            // The positions are copied out while `best` still exists, since the pointer may not
            // outlive this block.
            from = chosen->startPosition;
            to = chosen->endPosition;
        }
        makeMove(s, from, to);
        // The winner is checked before the dice, because a move that uses the last die can also
        // win the match, and false would pass the turn on.
        if (rules::winner(s) != 0) return true;
        if (rules::diceLeft(s) == 0) return false;
    }
}

// 1 or 2; 0 when the match has not ended in `maxRounds`.
int32_t playMatch(const Config& c, platform::Random& rng, Run& run) {
    rules::OwnedMatch m(c.type);
    m.SetStart();
    rules::MatchState& s = m.state;
    // Nobody is on turn until settleOpening gives something other than 0; until then both dice are
    // thrown again. playTurn makes a fresh throw, so these dice only settle the opening.
    s.currentPlayer = 0;
    do {
        s.diceValue1 = rng.Range(1, 7);
        s.diceValue2 = rng.Range(1, 7);
    } while (rules::settleOpening(s) == 0);
    // The game's scripted play gives a match up after 500 rounds.
    for (int32_t turns = 0; turns < 1000; ++turns) {
        // The turn passes only if the match goes on, so the winner is read from the position that
        // ended it.
        if (playTurn(s, c, rng, run)) return rules::winner(s);
        rules::passTurn(s);
    }
    return 0;
}

// Takes the value at the rank rounded down, without interpolation: for 200 values and q = 0.99,
// 0.99 * 199 = 197.01 gives index 197, and q = 1 gives the largest. The vector is a copy because
// sorting reorders it.
double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t i = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1));
    return v[i];
}

// Reads the arguments as pairs of key and value. A key left without a value is not seen by the
// loop but makes argc even, which the last check refuses. atoi turns text that is no number into
// 0, which is refused for the type and the matches.
bool parse(int argc, char** argv, Config& c) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--type") {
            c.type = std::atoi(value.c_str());
        } else if (key == "--human") {
            c.human = value;
        } else if (key == "--computer") {
            c.computer = value;
        } else if (key == "--matches") {
            c.matches = std::atoi(value.c_str());
        } else if (key == "--seed") {
            c.seed = std::strtoull(value.c_str(), nullptr, 10);
        } else {
            return false;
        }
    }
    return (argc % 2 == 1) && (c.type == 1 || c.type == 2) &&
           (c.human == "greedy" || c.human == "strong") &&
           (c.computer == "standard" || c.computer == "strong") && c.matches > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Config c;
    if (!parse(argc, argv, c)) {
        std::fprintf(stderr,
                     "usage: bench_strong_match --type 1|2 --human greedy|strong "
                     "--computer standard|strong [--matches N] [--seed S]\n");
        return 2;
    }
    // One generator serves all matches in turn, so the dice of a match depend on every match
    // before it.
    platform::Random rng(c.seed);
    Run run;
    for (int32_t i = 0; i < c.matches; ++i) {
        const int32_t w = playMatch(c, rng, run);
        if (w == 0) {
            ++run.stuck;
            continue;
        }
        ++run.played;
        if (w == 1) ++run.humanWins;
    }
    // If both sides are strong this counts the human side's wins; if neither is, the computer
    // side's.
    const int32_t strongWins = c.human == "strong" ? run.humanWins : run.played - run.humanWins;
    // At least 1, so that a run in which every match got stuck divides by 1 and gives a rate of 0.
    const double n = std::max(1, run.played);
    const double p = strongWins / n;
    // Half the width of the 95 % interval by the normal approximation: a rate of 0.6 over 200
    // matches gives 1.96 * sqrt(0.24 / 200), about 0.068, so 0.532 to 0.668. The bounds are not
    // clamped to 0...1.
    const double half = 1.96 * std::sqrt(p * (1.0 - p) / n);
    // The printed "matches" are the finished ones; with "stuck" added they make up the number
    // asked for.
    std::printf(
        "{\"type\":%d,\"human\":\"%s\",\"computer\":\"%s\",\"matches\":%d,\"stuck\":%d,"
        "\"strong_wins\":%d,\"rate\":%.3f,\"ci95\":[%.3f,%.3f],\"moves\":%zu,"
        "\"median_ms\":%.3f,\"p99_ms\":%.3f,\"worst_ms\":%.3f}\n",
        c.type, c.human.c_str(), c.computer.c_str(), run.played, run.stuck, strongWins, p, p - half,
        p + half, run.strongMs.size(), percentile(run.strongMs, 0.5),
        percentile(run.strongMs, 0.99), percentile(run.strongMs, 1.0));
    return 0;
}
