#include "engine/eval/Player.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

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

// The chance after `end` through `throws` throws of replies, or none once `evaluated` passed
// `limit` before the look was done: a look cut short has no value to compare.
std::optional<float> lookThrough(const Evaluator& evaluator, const Position& end, int32_t mover,
                                 int32_t round, int64_t& evaluated, int32_t throws, int64_t limit) {
    if (end.InGame(mover) == 0) return 1.0f;
    const int32_t other = rules::opponentOf(mover);
    const int32_t replyRound = other == 1 ? round + 1 : round;
    double total = 0.0;
    for (int32_t a = 1; a <= 6; ++a) {
        for (int32_t b = a; b <= 6; ++b) {
            if (evaluated > limit) return std::nullopt;
            const std::vector<Play> replies = legalPlays(end, other, a, b, replyRound);
            const std::vector<float> theirs = evaluator.AfterPlays(replies, other);
            evaluated += static_cast<int64_t>(replies.size());
            const auto best = std::max_element(theirs.begin(), theirs.end());
            float after = 1.0f - *best;
            if (throws > 1 && *best < 1.0f) {
                const Play& reply = replies[static_cast<std::size_t>(best - theirs.begin())];
                const std::optional<float> deeper = lookThrough(
                    evaluator, reply.end, other, replyRound, evaluated, throws - 1, limit);
                if (!deeper) return std::nullopt;
                after = 1.0f - *deeper;
            }
            total += after * (a == b ? 1.0 : 2.0);
        }
    }
    return static_cast<float>(total / 36.0);
}

}  // namespace

float chanceAfterReplies(const Evaluator& evaluator, const Position& end, int32_t mover,
                         int32_t round, int64_t& evaluated, int32_t throws) {
    return *lookThrough(evaluator, end, mover, round, evaluated, throws,
                        std::numeric_limits<int64_t>::max());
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
        const auto byChance = [](const RankedPlay& x, const RankedPlay& y) {
            return x.winChance > y.winChance;
        };
        std::stable_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(looked),
                         byChance);
        // The deeper look settles only among plays the shallower one found close, and only
        // among those it finished within the budget: a value of another depth, or of a look cut
        // short, does not compare.
        if (budget.deepLook > 0 && looked > 1 && ranked.front().winChance < 1.0f) {
            const float deepFloor = ranked.front().winChance - budget.deepWindow;
            std::vector<float> deeper;
            while (deeper.size() < std::min(looked, static_cast<std::size_t>(budget.deepLook))) {
                const RankedPlay& r = ranked[deeper.size()];
                if (r.winChance < deepFloor) break;
                const std::optional<float> v =
                    r.winChance < 1.0f ? lookThrough(evaluator, r.play.end, mover, s.roundNumber,
                                                     replies, 2, budget.positions)
                                       : std::optional<float>(1.0f);
                if (!v) break;
                deeper.push_back(*v);
            }
            if (deeper.size() > 1) {
                for (std::size_t i = 0; i < deeper.size(); ++i)
                    ranked[i].winChance = deeper[i];
                std::stable_sort(ranked.begin(),
                                 ranked.begin() + static_cast<std::ptrdiff_t>(deeper.size()),
                                 byChance);
            }
        }
        count += replies;
    }
    if (evaluated) *evaluated += count;
    return ranked;
}

SearchBudget bestSearch(int32_t gameType) {
    // Classic: the best eight through the replies, the closest four of them a throw deeper, which
    // the outside judge found worth about one thousandth a decision. 60,000 positions keep its
    // slowest decision near 300 ms on one core. The long game's throws cost several times as
    // many positions, so it looks through the replies only.
    return gameType == 2 ? SearchBudget{6, 0.12f, 20000} : SearchBudget{8, 0.14f, 60000, 4, 0.06f};
}

const Level& level(int32_t number) {
    // The noise of each level is set by the outside judge's loss per decision: the weakest loses
    // about what the rule table loses by the same judge, and each level about 1.7 times what the
    // next one loses, down to the best.
    static const Level levels[kLevels] = {
        Level{1, "Novice", {}, {}, 0.16f},
        Level{2, "Casual", {}, {}, 0.048f},
        Level{3, "Club", {}, {}, 0.018f},
        Level{4, "Expert", {}, {}, 0.0f},
        Level{5, "Master", bestSearch(1), bestSearch(2), 0.0f},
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
    : TrainedPlayer(std::move(evaluator), level(levelNumber)) {}

TrainedPlayer::TrainedPlayer(std::shared_ptr<const Evaluator> evaluator, const Level& lvl)
    : evaluator_(std::move(evaluator)), level_(lvl) {}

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
        const std::vector<RankedPlay> ranked =
            rankPlays(*evaluator_, s, level_.search(s.gameTypeID));
        plan_ = ranked[pickPlay(level_, ranked, random)].play.steps;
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
