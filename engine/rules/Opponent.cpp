/*
 * Turns the position into a list of rule-tagged moves and narrows it to one. computerCandidates
 * measures the board once, walks the legal steps and lets the rule set of the game type add an
 * entry for each rule that holds. If nothing regular is found and the player is ready to bear off,
 * a second walk uses an oversized die as if it fitted. finalists then keeps the best class and
 * pickFinalist draws from it, in that order.
 */
#include "engine/rules/Opponent.h"

#include <string>

#include "engine/rules/Rules.h"
#include "platform/core/Random.h"

namespace rules {
namespace {

// The position measures the rules consult; the board does not change during one decision.
struct Measures {
    bool ready = false;
    int32_t inQuart1 = 0;
    int32_t inQuart2 = 0;
    int32_t bestInQuart3 = 0;
    int32_t worstMileage = 999;
    int32_t biggest = 1;
    bool dominating1 = false;
    bool dominating2 = false;
};

Measures measure(const MatchState& s) {
    Measures m;
    m.ready = readyToOut(s);
    m.inQuart1 = countQuart(s, 1);
    m.inQuart2 = countQuart(s, 2);
    m.bestInQuart3 = getBestMileageInQuart(s, 3);
    m.worstMileage = getWorstMileage(s, false, false);
    m.biggest = biggestColumn(s);
    m.dominating1 = isDominating(s, 1);
    m.dominating2 = isDominating(s, 2);
    return m;
}

// Holds references to the step's dice text and to the mover, so it is valid only inside the
// walkDice visit that built it. The add helpers copy the text into the MoveVariant.
struct Candidate {
    int32_t start;
    int32_t end;
    int32_t length;
    const std::string& dice;
    const ChipData& mover;
    bool combined;
};

// Tests the rules without stopping at the first hit, so one move can enter the list several times.
// A move that meets rules 13, 42 and 101 is listed in classes 1, 4 and 10. Rule 101 takes any
// legal move, so none is lost.
void addLongRules(const MatchState& s, const Measures& m, const Candidate& c,
                  std::vector<MoveVariant>& out) {
    const int32_t S = c.start;
    const int32_t T = c.end;
    const bool tEmpty = stackSize(s, T) == 0;
    const std::size_t stackS = stackSize(s, S);
    const int32_t qS = detectQuart(S);
    const int32_t qT = detectQuart(T);
    const bool early = qS == 1 || qS == 2;
    const bool notHome = qS >= 1 && qS <= 3;
    auto add = [&](int32_t rule) { out.push_back(MoveVariant{S, T, c.length, c.dice, rule}); };

    const int32_t head = headPoint(2);
    const int32_t bearOff = bearOffColumn(2, 2);
    if (S == head && tEmpty) add(11);
    if (T == bearOff && m.ready) add(12);
    if (tEmpty && stackS > 1 && early) add(13);
    if (m.inQuart1 == 1 && qS == 1) add(14);
    if (m.inQuart2 == 1 && m.inQuart1 == 0 && qS == 2) add(15);
    if (c.mover.mileage == m.bestInQuart3 && m.inQuart1 == 0 && m.inQuart2 == 0) add(21);
    if (tEmpty && qS == 2 && qT == 3 && m.dominating2) add(31);
    if (S == head) add(32);
    if (early && tEmpty && qS == qT && (c.combined || (m.dominating1 && m.dominating2))) add(41);
    if (stackS > 1 && notHome) add(42);
    if (S == m.biggest && notHome) add(43);
    if (tEmpty && qS == 1 && (c.combined || m.dominating1)) add(51);
    if (qS == 2 && qT == 3 && m.dominating2) add(52);
    if (tEmpty && qS == 2) add(61);
    if (qS == 1 && !m.dominating1) add(71);
    if (qS < qT) add(81);
    if (qS == 3) add(82);
    if (c.mover.mileage == m.worstMileage) add(91);
    if (tEmpty && qS == 4) add(92);
    add(101);
}

// Works like addLongRules, with rule 81 as the one that takes any legal move. An occupied target
// is what the better rules look for here: outside quarter 3, a single checker moving onto one gets
// 12, and a taller stack gets 21.
void addClassicRules(const MatchState& s, const Measures& m, const Candidate& c,
                     std::vector<MoveVariant>& out) {
    const int32_t S = c.start;
    const int32_t T = c.end;
    const bool tHolds = stackSize(s, T) > 0;
    const std::size_t stackS = stackSize(s, S);
    const int32_t qS = detectQuart(S);
    auto add = [&](int32_t rule) { out.push_back(MoveVariant{S, T, c.length, c.dice, rule}); };

    if (T == bearOffColumn(1, 2) && m.ready) add(11);
    if (stackS == 1 && tHolds && qS != 3 && topColor(s, S) == 2) add(12);
    if (stackS > 1 && tHolds && qS != 3) add(21);
    if (qS == 2) add(41);
    if (qS == 1) add(51);
    if (qS == 4) add(61);
    if (qS == 3) add(71);
    add(81);
}

// Removes the one candidate of `rule` with the smallest (or largest) length, the first on ties,
// when more than one candidate of that rule exists.
void thin(std::vector<MoveVariant>& list, int32_t rule, bool removeLargest) {
    int count = 0;
    std::size_t pick = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].ruleNumber != rule) continue;
        const bool better = removeLargest ? list[i].moveLength > list[pick].moveLength
                                          : list[i].moveLength < list[pick].moveLength;
        // The first match must replace pick without a comparison, because index 0 may belong to
        // another rule. Lengths 5, 3 and 8 lose the 3, or the 8 with removeLargest.
        if (count == 0 || better) pick = i;
        ++count;
    }
    if (count > 1) list.erase(list.begin() + static_cast<std::ptrdiff_t>(pick));
}

}  // namespace

std::vector<MoveVariant> computerCandidates(MatchState& s) {
    std::vector<MoveVariant> list;
    if (s.currentPlayer != 2) return list;
    const int32_t type = s.gameTypeID;
    const Measures m = measure(s);

    forEachStart(s, [&](int32_t start, const ChipData& mover) {
        walkDice(s, mover, WalkMode::LegalSingles, 0, [&](const DiceStep& step) {
            if (!step.legal) return false;
            const Candidate c{start, step.target, step.pips, step.dice, mover, step.combined};
            if (type == 2) {
                addLongRules(s, m, c, list);
            } else {
                addClassicRules(s, m, c, list);
            }
            return false;
        });
        return false;
    });

    if (type == 2) {
        thin(list, 11, false);
        thin(list, 12, true);
        thin(list, 32, false);
    }
    if (!list.empty() || !m.ready) return list;

    // Nothing regular: bear off with a larger die than needed, when the lesser rule allows it.
    if (lesserTest(s)) {
        s.lesserMode = true;
    } else if (!s.lesserMode) {
        s.lesserDiceIndex = 0;
        return list;
    }
    const int32_t bearOff = bearOffColumn(type, 2);
    forEachStart(s, [&](int32_t start, const ChipData& mover) {
        // Chosen anew for each checker, since the pips they still need differ. With 0 no die is
        // replaced and the dice keep their face values.
        s.lesserDiceIndex = lesserDiceIndexFor(s, mover);
        walkDice(s, mover, WalkMode::SinglesOnly, s.lesserDiceIndex, [&](const DiceStep& step) {
            if (!step.legal) return false;
            const int32_t t = step.target;
            if (t == bearOff && m.ready)
                list.push_back(MoveVariant{start, t, step.pips, step.dice, 11});
            // A step that bears off is listed a second time here. Onto an empty column both
            // entries are class 1, so the move weighs double in the draw; otherwise this entry
            // falls to class 9.
            list.push_back(
                MoveVariant{start, t, step.pips, step.dice, stackSize(s, t) > 0 ? 91 : 12});
            return false;
        });
        return false;
    });
    return list;
}

// The first pass finds the smallest class, the second copies its entries. Rules 42, 13 and 15 give
// classes 4, 1 and 1, so the last two stay. A move listed under two rules of that class stays
// twice and is more likely to be drawn.
std::vector<MoveVariant> finalists(const std::vector<MoveVariant>& candidates) {
    std::vector<MoveVariant> out;
    if (candidates.empty()) return out;
    int32_t best = ruleClass(candidates.front().ruleNumber);
    for (const MoveVariant& c : candidates) {
        if (ruleClass(c.ruleNumber) < best) best = ruleClass(c.ruleNumber);
    }
    for (const MoveVariant& c : candidates) {
        if (ruleClass(c.ruleNumber) == best) out.push_back(c);
    }
    return out;
}

// The pointer leads into finalistList, so it is valid only while that vector lives and is not
// changed.
const MoveVariant* pickFinalist(const std::vector<MoveVariant>& finalistList,
                                platform::Random& random) {
    if (finalistList.empty()) return nullptr;
    const auto n = static_cast<int32_t>(finalistList.size());
    return &finalistList[static_cast<std::size_t>(random.Range(0, n))];
}

}  // namespace rules
