#include "engine/eval/Player.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/rules/Rules.h"
#include "platform/core/Random.h"

namespace eval {
namespace {

// The position, the dice left and the turn's counters: what a plan was made for.
std::string stateKey(const rules::MatchState& s) {
    std::string key = Position::FromState(s).Key();
    key.push_back(static_cast<char>(s.currentPlayer));
    for (int32_t v : s.availableMoves)
        key.push_back(static_cast<char>(v));
    key.push_back(static_cast<char>(s.headMoves));
    key.push_back(static_cast<char>(s.lesserMode ? 1 : 0));
    return key;
}

float gaussian(platform::Random& random) {
    const float u1 = std::max(random.Value(), 1e-7f);
    const float u2 = random.Value();
    return std::sqrt(-2.0f * std::log(u1)) * std::cos(6.2831853f * u2);
}

}  // namespace

float chanceAfterReplies(const Evaluator& evaluator, const Position& end, int32_t mover,
                         int32_t round, int64_t& evaluated) {
    if (end.InGame(mover) == 0) return 1.0f;
    const int32_t other = rules::opponentOf(mover);
    const int32_t replyRound = other == 1 ? round + 1 : round;
    double total = 0.0;
    for (int32_t a = 1; a <= 6; ++a) {
        for (int32_t b = a; b <= 6; ++b) {
            const std::vector<Play> replies = legalPlays(end, other, a, b, replyRound);
            const std::vector<float> theirs = evaluator.AfterPlays(replies, other);
            evaluated += static_cast<int64_t>(replies.size());
            const float best = *std::max_element(theirs.begin(), theirs.end());
            total += (1.0 - best) * (a == b ? 1.0 : 2.0);
        }
    }
    return static_cast<float>(total / 36.0);
}

std::vector<RankedPlay> rankPlays(const Evaluator& evaluator, const rules::MatchState& s,
                                  const SearchBudget& budget, int64_t* evaluated) {
    const int32_t mover = s.currentPlayer;
    std::vector<Play> plays = legalPlays(s);
    const std::vector<float> chances = evaluator.AfterPlays(plays, mover);
    std::vector<RankedPlay> ranked;
    ranked.reserve(plays.size());
    for (std::size_t i = 0; i < plays.size(); ++i)
        ranked.push_back(RankedPlay{std::move(plays[i]), chances[i], false});
    std::stable_sort(ranked.begin(), ranked.end(), [](const RankedPlay& x, const RankedPlay& y) {
        return x.winChance > y.winChance;
    });
    int64_t count = static_cast<int64_t>(ranked.size());
    // A sure win needs no look further, nor does a throw with one way to play it.
    if (ranked.size() > 1 && ranked.front().winChance < 1.0f && budget.lookAhead > 0) {
        const float floor = ranked.front().winChance - budget.window;
        std::size_t looked = 0;
        int64_t replies = 0;
        for (RankedPlay& r : ranked) {
            if (looked >= static_cast<std::size_t>(budget.lookAhead) || r.winChance < floor ||
                replies >= budget.positions)
                break;
            if (r.winChance < 1.0f)
                r.winChance =
                    chanceAfterReplies(evaluator, r.play.end, mover, s.roundNumber, replies);
            r.lookedAhead = true;
            ++looked;
        }
        count += replies;
        std::stable_sort(
            ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(looked),
            [](const RankedPlay& x, const RankedPlay& y) { return x.winChance > y.winChance; });
    }
    if (evaluated) *evaluated += count;
    return ranked;
}

SearchBudget bestSearch() {
    return SearchBudget{6, 0.12f, 20000};
}

const Level& level(int32_t number) {
    // The noise of each level was set from the outside judge's loss per decision of earlier
    // settings (0.16, 0.08, 0.035 and none), so that the levels step from about the rule table's
    // error rate down to the best.
    static const Level levels[kLevels] = {
        Level{1, "Novice", SearchBudget{}, 0.078f}, Level{2, "Casual", SearchBudget{}, 0.048f},
        Level{3, "Club", SearchBudget{}, 0.018f},   Level{4, "Expert", SearchBudget{}, 0.0f},
        Level{5, "Master", bestSearch(), 0.0f},
    };
    return levels[std::clamp(number, 1, kLevels) - 1];
}

std::size_t pickPlay(const Level& lvl, const std::vector<RankedPlay>& ranked,
                     platform::Random& random) {
    if (ranked.size() <= 1 || lvl.noise <= 0.0f) return 0;
    std::size_t best = 0;
    float bestValue = -1e9f;
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        // A sure win stays sure: no level throws away a won game.
        const float noise = ranked[i].winChance >= 1.0f ? 0.0f : lvl.noise * gaussian(random);
        const float v = ranked[i].winChance + noise;
        if (v > bestValue) {
            bestValue = v;
            best = i;
        }
    }
    return best;
}

TrainedPlayer::TrainedPlayer(std::shared_ptr<const Evaluator> evaluator, int32_t levelNumber)
    : evaluator_(std::move(evaluator)), level_(std::clamp(levelNumber, 1, kLevels)) {}

std::optional<rules::PlannedMove> TrainedPlayer::Next(const rules::MatchState& s,
                                                      platform::Random& random) {
    const int32_t player = s.currentPlayer;
    if ((player != 1 && player != 2) || !evaluator_) return std::nullopt;
    rules::MatchState probe = s;
    const std::vector<Step> offered = boardSteps(probe);
    if (offered.empty()) return std::nullopt;
    const bool onPlan = !plan_.empty() && stateKey(s) == expected_ &&
                        std::find(offered.begin(), offered.end(), plan_.front()) != offered.end();
    if (!onPlan) {
        const std::vector<RankedPlay> ranked = rankPlays(*evaluator_, s, level(level_).search);
        plan_ = ranked[pickPlay(level(level_), ranked, random)].play.steps;
        if (plan_.empty() ||
            std::find(offered.begin(), offered.end(), plan_.front()) == offered.end()) {
            // Never more than a safeguard: the plan's first move is one the board offers.
            plan_ = {offered.front()};
        }
    }
    const Step step = plan_.front();
    plan_.erase(plan_.begin());
    Board after;
    after.CopyFrom(s);
    playStep(after.state, step);
    rules::enterLesserMode(after.state);
    expected_ = stateKey(after.state);
    const bool bearsOff = step.to == rules::bearOffColumn(s.gameTypeID, player) &&
                          rules::liftTargets(s, *rules::topChip(s, step.from)).escapeAvailable;
    return rules::PlannedMove{step.from, step.to, bearsOff};
}

}  // namespace eval
