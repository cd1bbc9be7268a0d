/*
 * Finds the plays of a throw that end on different boards, ranks them by win chance, and rates the
 * turns of a recorded match against that ranking. A depth-first walk over copies of the match
 * collects the end boards with their evaluation, and the leading few are scored again through the
 * reply. analyseMatch ranks the plays when a turn's throw is reached and keeps the ranking until
 * the turn's last move, when it compares the board reached with the front play. The result can be
 * written as JSON and read back, with only the worst decisions kept.
 */
#include "engine/rules/MoveJudge.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/rules/MatchCopy.h"
#include "engine/rules/Rules.h"
#include "engine/rules/StrongPlayer.h"

namespace rules {

namespace {

// Everything that decides what can still happen in the turn.
std::string turnKey(const MatchState& s) {
    // The board alone is not enough: the same board with other dice still to play can lead to
    // other ends.
    std::string key = boardKey(s);
    for (int32_t v : s.availableMoves)
        key.push_back(static_cast<char>(v));
    key.push_back(static_cast<char>(s.headMoves > 0 ? 1 : 0));
    key.push_back(static_cast<char>(s.lesserMode ? 1 : 0));
    return key;
}

double chanceOf(double score) {
    // 12 pips ahead reads as e : 1, about 73%.
    constexpr double kPips = 12.0;
    // A level score gives 0.5 and -24 gives 1 / (1 + e^2), about 0.12. The curve only rises, so
    // ordering by score also orders by chance.
    return 1.0 / (1.0 + std::exp(-score / kPips));
}

// Keeps the end position as well as the play, so that the reply can be scored after the walk has
// finished.
struct Leaf {
    RankedPlay play;
    double score = 0.0;
    std::unique_ptr<MatchCopy> end;
};

// Plays each legal step on a copy and recurses until none is left. `path` is shared by the whole
// walk: moves are pushed before the recursion and popped after it, so it leaves as it came. `seen`
// cuts a second order of the same moves once it reaches a turn state already explored.
void expand(MatchCopy& node, RankedPlay& path, std::unordered_set<std::string>& seen,
            std::unordered_set<std::string>& ends, std::vector<Leaf>& leaves) {
    MatchState& s = node.state;
    std::vector<Step> steps;
    // A won match and a spent throw leave `steps` empty, so they end as a leaf just as a blocked
    // position does.
    if (winner(s) == 0 && diceLeft(s) > 0) steps = boardSteps(s);
    if (steps.empty()) {
        const std::string key = boardKey(s);
        // `seen` does not cover this: two turn states can differ in the dice left and still share
        // a board.
        if (!ends.insert(key).second) return;
        Leaf leaf;
        leaf.play = path;
        leaf.play.endKey = key;
        leaf.score = evaluatePosition(s, s.currentPlayer);
        // The node is a local of the caller's loop, so the leaf needs its own copy.
        leaf.end = std::make_unique<MatchCopy>(node);
        leaves.push_back(std::move(leaf));
        return;
    }
    for (const Step& step : steps) {
        MatchCopy child(node);
        MatchState& c = child.state;
        // Read before the step is played, because the step changes it; the notation needs the
        // mileage on both sides of the move.
        const int32_t before = topChip(c, step.from)->mileage;
        const MoveResult result = playStep(c, step);
        // Skipped before `path` is touched, so there is nothing to pop.
        if (!seen.insert(turnKey(c)).second) continue;
        path.moves.push_back(RecordedMove{step.from, step.to});
        path.notated.push_back(
            NotatedMove{ownPoint(before), ownPoint(result.moved->mileage), result.hit != nullptr});
        expand(child, path, seen, ends, leaves);
        path.moves.pop_back();
        path.notated.pop_back();
    }
}

class StrongPlayerJudge final : public MoveJudge {
public:
    // With no legal move the root itself becomes the single leaf, which gives one play with no
    // moves.
    std::vector<RankedPlay> RankPlays(const MatchState& s) const override {
        MatchCopy root(s);
        RankedPlay path;
        std::unordered_set<std::string> seen;
        std::unordered_set<std::string> ends;
        std::vector<Leaf> leaves;
        expand(root, path, seen, ends, leaves);
        std::stable_sort(leaves.begin(), leaves.end(),
                         [](const Leaf& a, const Leaf& b) { return a.score > b.score; });
        // The best few by their own evaluation are looked at through the answer; the rest keep
        // their evaluation and stay below them.
        const std::size_t looked = leaves.size() > 1 ? std::min<std::size_t>(leaves.size(), 4) : 0;
        for (std::size_t i = 0; i < looked; ++i)
            leaves[i].score = scoreAfterReply(leaves[i].end->state, s.currentPlayer);
        // Only the rescored front is sorted again, as its scores are not on the same footing as
        // the plain evaluations behind it. winChance therefore need not keep falling past the
        // fourth play.
        std::stable_sort(leaves.begin(), leaves.begin() + static_cast<std::ptrdiff_t>(looked),
                         [](const Leaf& a, const Leaf& b) { return a.score > b.score; });
        std::vector<RankedPlay> plays;
        for (Leaf& leaf : leaves) {
            leaf.play.winChance = chanceOf(leaf.score);
            plays.push_back(std::move(leaf.play));
        }
        return plays;
    }

    double WinChanceAfter(const MatchState& end, int32_t mover) const override {
        // Works on a copy so that the mover can be made the current player, whichever side `end`
        // names.
        MatchCopy copy(end);
        copy.state.currentPlayer = mover;
        return chanceOf(scoreAfterReply(copy.state, mover));
    }
};

}  // namespace

std::unique_ptr<MoveJudge> strongPlayerJudge() {
    return std::make_unique<StrongPlayerJudge>();
}

// One byte per column: 0 when empty, n for colour 1 and 32 + n otherwise, so five checkers of
// colour 2 give 37. The colour is read from the top checker. The key may hold zero bytes and has
// to be handled as a std::string, not as C text.
std::string boardKey(const MatchState& s) {
    std::string key;
    key.reserve(kPositions);
    for (const Stack& stack : s.GameColumns) {
        const int32_t n = static_cast<int32_t>(stack.size());
        key.push_back(static_cast<char>(n == 0 ? 0 : (stack.back()->color == 1 ? n : 32 + n)));
    }
    return key;
}

// Equal losses stay in match order, and a side with fewer than n decisions returns them all.
std::vector<Decision> MatchAnalysis::Worst(int32_t player, std::size_t n) const {
    std::vector<Decision> list;
    for (const Decision& d : decisions) {
        if (d.player == player) list.push_back(d);
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const Decision& a, const Decision& b) { return a.loss > b.loss; });
    if (list.size() > n) list.resize(n);
    return list;
}

MatchAnalysis analyseMatch(const MatchRecord& record, const MoveJudge& judge, int32_t players,
                           const std::function<bool(std::size_t, std::size_t)>& progress) {
    MatchAnalysis analysis;
    std::array<double, 2> lost{};
    // Outlives the single callback: filled at the throw, read at the last move of the same turn.
    std::vector<RankedPlay> ranked;
    bool stopped = false;
    OwnedMatch m(record.gameType);
    replay(record, m, [&](const ReplayStep& step) {
        // The callback cannot end the replay, so after a stop the remaining steps still run and
        // are ignored here.
        if (stopped) return;
        const RecordedTurn& turn = *step.recorded;
        // `players` is a bit mask: 3 & 2 is non-zero, so 3 takes in both sides.
        const bool rated = (players & turn.player) != 0;
        if (rated && step.movesMade == 0) ranked = judge.RankPlays(*step.state);
        // A single play means a forced turn, which is not counted. A turn recorded without moves
        // passes both this test and the one above in the same step.
        if (rated && step.movesMade == turn.moves.size() && ranked.size() > 1) {
            const std::string played = boardKey(*step.state);
            double loss = 0.0;
            // The played end is looked at as deeply as the best one was.
            if (ranked.front().endKey != played) {
                const double chance = judge.WinChanceAfter(*step.state, turn.player);
                // A best chance of 0.62 against 0.59 played loses 30. The played end may come from
                // outside the rescored few and still beat the front play once its reply is scored;
                // the loss is then held at 0.
                loss = std::max(0.0, (ranked.front().winChance - chance) * 1000.0);
            }
            Decision d;
            d.turn = step.turn;
            d.player = turn.player;
            d.loss = loss;
            d.played = notation(step.played);
            d.best = notation(ranked.front().notated);
            const std::size_t side = static_cast<std::size_t>(turn.player - 1);
            lost[side] += loss;
            ++analysis.counted[side];
            analysis.decisions.push_back(std::move(d));
        }
        if (step.movesMade == turn.moves.size() && progress &&
            !progress(step.turn + 1, record.turns.size()))
            stopped = true;
    });
    for (std::size_t side = 0; side < 2; ++side) {
        // Losses of 30, 0 and 15 give a rate of 15; a side with no counted decision keeps 0.
        if (analysis.counted[side] > 0)
            analysis.errorRate[side] = lost[side] / analysis.counted[side];
    }
    return analysis;
}

// Holds at most five decisions a side, so after reading it back `decisions` can be shorter than
// `counted` says.
std::string analysisText(const MatchAnalysis& analysis) {
    nlohmann::json worst = nlohmann::json::array();
    for (int32_t player = 1; player <= 2; ++player) {
        // parseAnalysisText reads these values by index, so their order must match there. Losses
        // are rounded to a tenth: 12.34 becomes 12.3.
        for (const Decision& d : analysis.Worst(player))
            worst.push_back({d.turn, d.player, std::round(d.loss * 10.0) / 10.0, d.played, d.best});
    }
    nlohmann::json j = {{"rate",
                         {std::round(analysis.errorRate[0] * 10.0) / 10.0,
                          std::round(analysis.errorRate[1] * 10.0) / 10.0}},
                        {"decisions", {analysis.counted[0], analysis.counted[1]}},
                        {"worst", std::move(worst)}};
    return j.dump();
}

std::optional<MatchAnalysis> parseAnalysisText(const std::string& text) {
    // With exceptions off, bad JSON yields a discarded value, which is no object and so is refused
    // by the next check.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    // at() and get() throw on a missing entry or a wrong type, and the catch below turns either
    // into an empty result.
    try {
        MatchAnalysis a;
        for (std::size_t side = 0; side < 2; ++side) {
            a.errorRate[side] = j.at("rate").at(side).get<double>();
            a.counted[side] = j.at("decisions").at(side).get<int32_t>();
        }
        for (const auto& w : j.at("worst")) {
            Decision d;
            d.turn = w.at(0).get<std::size_t>();
            d.player = w.at(1).get<int32_t>();
            d.loss = w.at(2).get<double>();
            d.played = w.at(3).get<std::string>();
            d.best = w.at(4).get<std::string>();
            a.decisions.push_back(std::move(d));
        }
        return a;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// A limit belongs to the band above it: exactly 10.0 is already error_band_expert.
const char* errorBandKey(double errorRate) {
    if (errorRate < 10.0) return "error_band_master";
    if (errorRate < 25.0) return "error_band_expert";
    if (errorRate < 45.0) return "error_band_advanced";
    if (errorRate < 70.0) return "error_band_intermediate";
    return "error_band_beginner";
}

}  // namespace rules
