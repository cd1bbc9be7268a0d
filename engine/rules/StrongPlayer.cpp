#include "engine/rules/StrongPlayer.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/rules/MatchCopy.h"
#include "engine/rules/Rules.h"
#include "platform/core/Random.h"

namespace rules {

namespace {

constexpr double kWon = 1e6;

// Everything that decides what can still happen in this turn: the checkers per point (a point
// holds one colour), the dice left, the head counter and the lesser rule.
std::string positionKey(const MatchState& s) {
    std::string key;
    key.reserve(kPositions + 8);
    for (const Stack& stack : s.GameColumns) {
        const int32_t n = static_cast<int32_t>(stack.size());
        key.push_back(static_cast<char>(n == 0 ? 0 : (stack.back()->color == 1 ? n : 32 + n)));
    }
    for (int32_t v : s.availableMoves)
        key.push_back(static_cast<char>(v));
    key.push_back(static_cast<char>(s.headMoves > 0 ? 1 : 0));
    key.push_back(static_cast<char>(s.lesserMode ? 1 : 0));
    return key;
}

// Every position one throw can end in, each reached once, with the first move that leads there.
// `keepLeaves` keeps a copy of each end position for a look further ahead.
class TurnSearch {
public:
    struct Leaf {
        std::size_t firstStep = 0;
        double score = 0.0;
        std::unique_ptr<MatchCopy> position;
    };

    // `played` counts every move the search plays.
    TurnSearch(int32_t color, bool keepLeaves, int64_t& played)
        : color_(color), keepLeaves_(keepLeaves), played_(played) {}

    // Plays every sequence from `s`; the first moves are boardSteps(s). Returns the best score.
    double Run(MatchState& s, std::vector<Step>& firstSteps) {
        firstSteps = boardSteps(s);
        double best = -2 * kWon;
        if (firstSteps.empty()) {
            MatchCopy& here = Child(0);
            here.CopyFrom(s);
            return AddLeaf(here, 0);
        }
        for (std::size_t i = 0; i < firstSteps.size(); ++i) {
            MatchCopy& child = Child(0);
            child.CopyFrom(s);
            playStep(child.state, firstSteps[i]);
            ++played_;
            if (!seen_.insert(positionKey(child.state)).second) continue;
            best = std::max(best, Expand(child, 1, i));
        }
        return best;
    }

    std::vector<Leaf>& leaves() { return leaves_; }

private:
    double Expand(MatchCopy& node, int depth, std::size_t first) {
        if (winner(node.state) != 0 || diceLeft(node.state) == 0) return AddLeaf(node, first);
        const std::vector<Step> steps = boardSteps(node.state);
        if (steps.empty()) return AddLeaf(node, first);
        double best = -2 * kWon;
        for (const Step& step : steps) {
            MatchCopy& child = Child(depth);
            child.CopyFrom(node.state);
            playStep(child.state, step);
            ++played_;
            // Another order of the same moves got there first.
            if (!seen_.insert(positionKey(child.state)).second) continue;
            best = std::max(best, Expand(child, depth + 1, first));
        }
        return best;
    }

    double AddLeaf(const MatchCopy& node, std::size_t first) {
        const double score = evaluatePosition(node.state, color_);
        if (keepLeaves_) {
            Leaf leaf{first, score, std::make_unique<MatchCopy>()};
            leaf.position->CopyFrom(node.state);
            leaves_.push_back(std::move(leaf));
        }
        return score;
    }

    MatchCopy& Child(int depth) {
        while (pool_.size() <= static_cast<std::size_t>(depth))
            pool_.push_back(std::make_unique<MatchCopy>());
        return *pool_[static_cast<std::size_t>(depth)];
    }

    int32_t color_;
    bool keepLeaves_;
    int64_t& played_;
    std::unordered_set<std::string> seen_;
    std::vector<std::unique_ptr<MatchCopy>> pool_;
    std::vector<Leaf> leaves_;
};

// End positions of the own throw looked at a throw further: the best few by their own score.
constexpr std::size_t kLookAhead = 6;
// Once the replies have played this many moves, no further end position is looked at. It bounds
// the slowest choices (doubles answered by doubles in the long game) and, being a count and not a
// clock, keeps every choice the same on every machine, so a seed replays the match.
constexpr int64_t kReplyBudget = 40000;

// The worth of an end position for `color` once the other colour has thrown: the other colour's
// best answer to each of the 21 throws, weighted by its chance.
double expectedAfterReply(const MatchState& end, int32_t color, int64_t& played) {
    const int32_t other = opponentOf(color);
    MatchCopy reply;
    double total = 0.0;
    for (int32_t a = 1; a <= 6; ++a) {
        for (int32_t b = a; b <= 6; ++b) {
            reply.CopyFrom(end);
            passTurn(reply.state);
            readThrow(reply.state, a, b);
            TurnSearch search(other, false, played);
            std::vector<Step> first;
            total += -search.Run(reply.state, first) * (a == b ? 1.0 : 2.0);
        }
    }
    return total / 36.0;
}

// --- the evaluation ---

// The point a checker of `color` stands on with `mileage` (0...23).
int32_t pointAt(int32_t type, int32_t color, int32_t mileage) {
    if (color == 1) return wrapPoint(13 + mileage);
    if (type == 2) return mileage + 1;
    return wrapPoint(12 - mileage);
}

// One colour's checkers by mileage (-1 the bar, 0...23 the points).
struct Side {
    std::array<int32_t, 25> at{};  // index mileage + 1
    int32_t inGame = 0;
    int32_t pips = 0;
    int32_t rear = 99;  // smallest mileage in game
    int32_t bar() const { return at[0]; }
    int32_t count(int32_t mileage) const { return at[static_cast<std::size_t>(mileage + 1)]; }
};

struct View {
    int32_t type = 1;
    int32_t me = 1;
    int32_t op = 2;
    Side side[3];
    // Mileage of a point for the other colour: the same point seen from the other path.
    int32_t Across(int32_t color, int32_t mileage) const {
        return mileageAt(type, opponentOf(color), pointAt(type, color, mileage));
    }
};

View makeView(const MatchState& s, int32_t color) {
    View v;
    v.type = s.gameTypeID;
    v.me = color;
    v.op = opponentOf(color);
    for (const Stack& stack : s.GameColumns) {
        for (const ChipData* chip : stack) {
            if (!chip->in_game || (chip->color != 1 && chip->color != 2)) continue;
            Side& side = v.side[chip->color];
            const int32_t m = std::clamp(chip->mileage, -1, 23);
            ++side.at[static_cast<std::size_t>(m + 1)];
            ++side.inGame;
            side.pips += kBorneOff - chip->mileage;
            side.rear = std::min(side.rear, m);
        }
    }
    return v;
}

// Whether `color` still has to pass a checker of the other colour: some opposing checker stands
// ahead of its rearmost checker on its path.
bool inContact(const View& v, int32_t color) {
    const Side& own = v.side[color];
    const Side& other = v.side[opponentOf(color)];
    if (own.inGame == 0 || other.inGame == 0) return false;
    // A checker on the bar enters in front of every checker of the other colour.
    if (other.bar() > 0 || own.bar() > 0) return true;
    for (int32_t m = 0; m < 24; ++m) {
        if (other.count(m) == 0) continue;
        if (v.Across(opponentOf(color), m) > own.rear) return true;
    }
    return false;
}

// Bear-off race: pips, and a little for each checker still to take off (each needs a die).
double raceScore(const View& v) {
    const Side& me = v.side[v.me];
    const Side& op = v.side[v.op];
    return (op.pips - me.pips) + 2.0 * (op.inGame - me.inGame);
}

// --- classic game ---

// The pips a checker with this mileage loses when it is hit, with the tempo of entering again.
double hitLoss(int32_t mileage) {
    return mileage + 1 + 6.0;
}

// Expected loss of `color` from the other colour's next throw hitting one of its blots.
double blotRisk(const View& v, int32_t color) {
    const int32_t other = opponentOf(color);
    const Side& own = v.side[color];
    const Side& them = v.side[other];
    // Per mileage of the hitter's path: the loss if it lands there, or that it cannot land.
    std::array<double, 25> blot{};
    std::array<bool, 25> blocked{};
    bool any = false;
    for (int32_t m = 0; m < 24; ++m) {
        const int32_t n = own.count(m);
        if (n == 0) continue;
        const int32_t across = v.Across(color, m);
        if (n >= 2) {
            blocked[static_cast<std::size_t>(across)] = true;
        } else {
            blot[static_cast<std::size_t>(across)] = hitLoss(m);
            any = true;
        }
    }
    if (!any) return 0.0;
    std::vector<int32_t> sources;
    for (int32_t m = -1; m < 24; ++m) {
        if (them.count(m) > 0) sources.push_back(m);
    }
    const bool onBar = them.bar() > 0;
    auto landing = [&](int32_t m) -> double {
        if (m < 0 || m > 23 || blocked[static_cast<std::size_t>(m)]) return -1.0;
        return blot[static_cast<std::size_t>(m)];
    };
    double risk = 0.0;
    for (int32_t a = 1; a <= 6; ++a) {
        for (int32_t b = a; b <= 6; ++b) {
            double worst = 0.0;
            auto from = [&](int32_t src) {
                if (a == b) {
                    int32_t m = src;
                    for (int k = 0; k < 4; ++k) {
                        m += a;
                        const double l = landing(m);
                        if (l < 0) break;
                        worst = std::max(worst, l);
                    }
                    return;
                }
                const double la = landing(src + a);
                const double lb = landing(src + b);
                worst = std::max({worst, la, lb});
                if (la >= 0 || lb >= 0) worst = std::max(worst, landing(src + a + b));
            };
            if (onBar) {
                // Entering first; with one checker there the other die is free afterwards.
                const double la = landing(a - 1);
                const double lb = landing(b - 1);
                worst = std::max({worst, la, lb});
                if (them.bar() == 1 && (la >= 0 || lb >= 0)) {
                    for (int32_t src : sources) {
                        if (src < 0) continue;
                        if (lb >= 0) worst = std::max(worst, landing(src + a));
                        if (la >= 0) worst = std::max(worst, landing(src + b));
                    }
                    if (la >= 0) worst = std::max(worst, landing(a - 1 + b));
                    if (lb >= 0) worst = std::max(worst, landing(b - 1 + a));
                }
            } else {
                for (int32_t src : sources)
                    from(src);
            }
            risk += worst * (a == b ? 1.0 : 2.0);
        }
    }
    return risk / 36.0;
}

// Points of two or more that the other colour still has to pass, the home board and primes.
double classicStructure(const View& v, int32_t color) {
    const int32_t other = opponentOf(color);
    const Side& own = v.side[color];
    const Side& them = v.side[other];
    // The other colour's rearmost checker, seen on this colour's path: points beyond it block.
    const int32_t theirRearAcross = them.inGame == 0 ? 99
                                    : them.rear < 0  ? 24
                                                     : v.Across(other, them.rear);
    double score = 0.0;
    int32_t run = 0;
    int32_t homePoints = 0;
    for (int32_t m = 0; m < 24; ++m) {
        const int32_t n = own.count(m);
        const bool made = n >= 2;
        const bool blocking = made && m < theirRearAcross;
        if (made && m >= 18) ++homePoints;
        if (blocking) {
            score += m >= 18 ? 3.0 : (m >= 12 ? 2.0 : 1.0);
            ++run;
            if (run >= 2) score += 1.2 * run;
        } else {
            run = 0;
        }
        // Checkers piled beyond three on a point are spares doing nothing.
        if (n > 3) score -= 0.6 * (n - 3);
    }
    // Checkers of the other colour on the bar, against this colour's home board.
    const double closed = homePoints / 6.0;
    score += them.bar() * (4.0 + 14.0 * closed * closed);
    // Anchors in the other colour's home board keep the back checkers safe.
    for (int32_t m = 0; m < 6; ++m) {
        if (own.count(m) >= 2) score += 1.5;
    }
    return score;
}

double classicScore(const View& v) {
    const bool contact = inContact(v, v.me) || inContact(v, v.op);
    if (!contact) return raceScore(v);
    double score = v.side[v.op].pips - v.side[v.me].pips;
    score += classicStructure(v, v.me) - classicStructure(v, v.op);
    score -= blotRisk(v, v.me);
    return score;
}

// --- long game ---

// What `color`'s checkers do to the other colour: points it holds on the other colour's way,
// weighted by the checkers that still have to pass them, and runs of them in a row.
double longBlocking(const View& v, int32_t color) {
    const int32_t other = opponentOf(color);
    const Side& own = v.side[color];
    const Side& them = v.side[other];
    if (them.inGame == 0) return 0.0;
    // Checkers of the other colour behind each of its mileages.
    std::array<int32_t, 25> behind{};
    int32_t total = 0;
    for (int32_t m = 0; m < 24; ++m) {
        behind[static_cast<std::size_t>(m)] = total;
        total += them.count(m);
    }
    double score = 0.0;
    int32_t run = 0;
    for (int32_t m = 0; m < 24; ++m) {
        // The point at mileage m of the other colour's path.
        const int32_t point = pointAt(v.type, other, m);
        const int32_t mine = own.count(mileageAt(v.type, color, point));
        const int32_t waiting = behind[static_cast<std::size_t>(m)];
        if (mine > 0 && waiting > 0) {
            score += 0.4 + 0.1 * waiting;
            ++run;
            if (run >= 3) score += 0.9 * (run - 2) * (run - 2);
        } else {
            run = 0;
        }
    }
    return score;
}

// How many checkers of `color` could move each die value, capped: a colour that cannot play its
// dice loses whole turns.
double longMobility(const View& v, int32_t color) {
    const int32_t other = opponentOf(color);
    const Side& own = v.side[color];
    std::array<bool, 24> closed{};
    for (int32_t m = 0; m < 24; ++m) {
        if (v.side[other].count(m) > 0) closed[static_cast<std::size_t>(v.Across(other, m))] = true;
    }
    double score = 0.0;
    for (int32_t d = 1; d <= 6; ++d) {
        int32_t movers = 0;
        for (int32_t m = 0; m + d < 24; ++m) {
            if (own.count(m) > 0 && !closed[static_cast<std::size_t>(m + d)]) ++movers;
        }
        score += std::min<int32_t>(movers, 3);
        if (movers == 0) score -= 3.0;
    }
    return score;
}

double longShape(const View& v, int32_t color) {
    const Side& own = v.side[color];
    double score = 0.0;
    // One checker leaves the head per turn: a full head costs turns the pips do not show.
    const int32_t head = own.count(0);
    if (head > 1) score -= 2.5 * (head - 1);
    int32_t points = 0;
    for (int32_t m = 1; m < 24; ++m) {
        const int32_t n = own.count(m);
        if (n > 0) ++points;
        if (n > 3) score -= 0.8 * (n - 3);
    }
    score += 0.6 * points;
    return score;
}

double longScore(const View& v) {
    const bool contact = inContact(v, v.me) || inContact(v, v.op);
    if (!contact) return raceScore(v);
    double score = v.side[v.op].pips - v.side[v.me].pips;
    score += 1.0 * (longBlocking(v, v.me) - longBlocking(v, v.op));
    score += longShape(v, v.me) - longShape(v, v.op);
    score += longMobility(v, v.me) - longMobility(v, v.op);
    return score;
}

}  // namespace

double evaluatePosition(const MatchState& s, int32_t color) {
    const int32_t w = winner(s);
    if (w == color) return kWon;
    if (w != 0) return -kWon;
    const View v = makeView(s, color);
    return s.gameTypeID == 2 ? longScore(v) : classicScore(v);
}

double scoreAfterReply(const MatchState& end, int32_t color) {
    const int32_t w = winner(end);
    if (w != 0) return w == color ? kWon : -kWon;
    int64_t played = 0;
    return expectedAfterReply(end, color, played);
}

std::optional<PlannedMove> chooseStrongMove(const MatchState& s, platform::Random& random) {
    const int32_t player = s.currentPlayer;
    if (player != 1 && player != 2) return std::nullopt;
    MatchCopy root;
    root.CopyFrom(s);
    int64_t played = 0;
    TurnSearch search(player, true, played);
    std::vector<Step> steps;
    search.Run(root.state, steps);
    if (steps.empty()) return std::nullopt;

    std::vector<TurnSearch::Leaf>& leaves = search.leaves();
    std::stable_sort(leaves.begin(), leaves.end(),
                     [](const auto& x, const auto& y) { return x.score > y.score; });
    // A won match needs no look further; otherwise the best few are looked at a throw ahead.
    std::size_t looked = std::min(leaves.size(), kLookAhead);
    if (leaves.front().score < kWon) {
        int64_t replies = 0;
        for (std::size_t i = 0; i < looked; ++i) {
            if (replies >= kReplyBudget) {
                looked = i;
                break;
            }
            leaves[i].score = expectedAfterReply(leaves[i].position->state, player, replies);
        }
    }
    double best = -2 * kWon;
    for (std::size_t i = 0; i < looked; ++i)
        best = std::max(best, leaves[i].score);
    std::vector<std::size_t> top;
    for (std::size_t i = 0; i < looked; ++i) {
        if (leaves[i].score >= best - 1e-9) top.push_back(leaves[i].firstStep);
    }
    const std::size_t pick =
        top.size() == 1
            ? top[0]
            : top[static_cast<std::size_t>(random.Range(0, static_cast<int32_t>(top.size())))];
    const Step& chosen = steps[pick];
    const bool bearsOff = chosen.to == bearOffColumn(s.gameTypeID, player) &&
                          liftTargets(s, *topChip(s, chosen.from)).escapeAvailable;
    return PlannedMove{chosen.from, chosen.to, bearsOff};
}

}  // namespace rules
