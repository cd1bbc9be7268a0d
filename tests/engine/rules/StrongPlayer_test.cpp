#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/rules/OwnedMatch.h"
#include "engine/rules/Rules.h"
#include "engine/rules/StrongPlayer.h"
#include "platform/core/Random.h"

namespace rules {
namespace {

// Plays the strong player's whole turn as the board would: before each move the board's question,
// then the lift's targets, which must hold the chosen one. Returns the moves, "from>to" each.
std::vector<std::string> playTurn(MatchState& s, platform::Random& random) {
    std::vector<std::string> moves;
    while (diceLeft(s) > 0 && winner(s) == 0 && enterLesserMode(s)) {
        const std::optional<PlannedMove> move = chooseStrongMove(s, random);
        if (!move) {
            ADD_FAILURE() << "a move exists but none was chosen";
            break;
        }
        ChipData* chip = topChip(s, move->from);
        if (!chip || chip->color != s.currentPlayer) {
            ADD_FAILURE() << "no own checker on " << move->from;
            break;
        }
        if (hasKickedChip(s)) {
            EXPECT_TRUE(isBar(move->from)) << "a checker on the bar comes first";
        }
        const LiftTargets targets = liftTargets(s, *chip);
        if (!targets.Contains(move->to)) {
            ADD_FAILURE() << move->from << ">" << move->to << " is not offered by the lift";
            break;
        }
        EXPECT_EQ(move->bearsOff, targets.escapeAvailable &&
                                      move->to == bearOffColumn(s.gameTypeID, s.currentPlayer));
        s.lesserDiceIndex = targets.lesserDiceIndex;
        applyMove(s, *chip, move->to, targets.movesDetailed);
        moves.push_back(std::to_string(move->from) + ">" + std::to_string(move->to));
    }
    return moves;
}

int32_t count(const MatchState& s, int32_t position, int32_t color) {
    return topColor(s, position) == color ? static_cast<int32_t>(stackSize(s, position)) : 0;
}

struct LegalCase {
    const char* name;
    int32_t type;
    std::vector<OwnedMatch::Group> groups;
    int32_t off1;
    int32_t off2;
    int32_t player;
    int32_t die1;
    int32_t die2;
    int32_t round;
    // Checkers of the player that may leave its head in the turn (type 2); -1: not checked.
    int32_t headLeaves;
    // Moves the turn must have: -1 not checked.
    int32_t moves;
};

class StrongPlayerLegality : public ::testing::TestWithParam<LegalCase> {};

TEST_P(StrongPlayerLegality, PlaysOnlyWhatTheBoardOffers) {
    const LegalCase& c = GetParam();
    OwnedMatch m(c.type);
    if (c.groups.empty()) m.SetStart();
    for (const OwnedMatch::Group& g : c.groups)
        m.Place(g.color, g.position, g.count);
    m.BearOff(1, c.off1);
    m.BearOff(2, c.off2);
    m.state.roundNumber = c.round;
    m.Throw(c.player, c.die1, c.die2);
    const int32_t head = headPoint(c.player);
    const int32_t onHead = count(m.state, head, c.player);
    platform::Random random(3);
    const std::vector<std::string> moves = playTurn(m.state, random);
    if (c.headLeaves >= 0) {
        EXPECT_LE(onHead - count(m.state, head, c.player), c.headLeaves);
    }
    if (c.moves >= 0) {
        EXPECT_EQ(static_cast<int32_t>(moves.size()), c.moves);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Positions, StrongPlayerLegality,
    ::testing::Values(
        // The long game's first round: one checker leaves the head, except with 6-6, 4-4, 3-3.
        LegalCase{"LongOpening", 2, {}, 0, 0, 1, 5, 3, 1, 1, -1},
        LegalCase{"LongOpeningFives", 2, {}, 0, 0, 2, 5, 5, 1, 1, -1},
        LegalCase{"LongOpeningSixes", 2, {}, 0, 0, 2, 6, 6, 1, 4, -1},
        LegalCase{"LongSecondRoundSixes", 2, {}, 0, 0, 1, 6, 6, 2, 1, -1},
        // The long game's blocks: six in a row only once an opposing checker has passed.
        LegalCase{"LongBlock",
                  2,
                  {{1, 13, 10},
                   {1, 14, 1},
                   {1, 15, 1},
                   {1, 16, 1},
                   {1, 17, 1},
                   {1, 20, 1},
                   {2, 1, 10},
                   {2, 2, 2},
                   {2, 4, 3}},
                  0,
                  0,
                  1,
                  6,
                  1,
                  3,
                  1,
                  -1},
        LegalCase{"ClassicOpening", 1, {}, 0, 0, 1, 6, 5, 1, -1, -1},
        LegalCase{"ClassicDouble", 1, {}, 0, 0, 2, 4, 4, 1, -1, 4},
        // A checker on the bar enters first; a closed entry ends the turn at once.
        LegalCase{
            "ClassicBar",
            1,
            {{1, 26, 1}, {1, 7, 6}, {1, 8, 4}, {1, 24, 4}, {2, 12, 5}, {2, 16, 5}, {2, 17, 5}},
            0,
            0,
            1,
            3,
            4,
            3,
            -1,
            -1},
        LegalCase{"ClassicBarClosed",
                  1,
                  {{1, 26, 2}, {1, 7, 13}, {2, 14, 2}, {2, 15, 2}, {2, 16, 2}, {2, 17, 9}},
                  0,
                  0,
                  1,
                  2,
                  3,
                  3,
                  -1,
                  0},
        LegalCase{"ClassicComputerBar",
                  1,
                  {{2, 25, 1}, {2, 13, 6}, {2, 14, 8}, {1, 1, 2}, {1, 7, 13}},
                  0,
                  0,
                  2,
                  2,
                  5,
                  3,
                  -1,
                  -1},
        // Bearing off with larger dice than needed: the lesser rule.
        LegalCase{
            "ClassicLesser", 1, {{1, 11, 1}, {1, 12, 1}, {2, 13, 3}}, 13, 12, 1, 6, 5, 9, -1, 2},
        LegalCase{"LongLesser", 2, {{2, 22, 2}, {1, 10, 4}}, 11, 13, 2, 6, 5, 9, -1, 2}),
    [](const ::testing::TestParamInfo<LegalCase>& info) { return info.param.name; });

// Matches from a middle game to their end against the greedy policy, the strong player white in
// the classic game and black in the long one: every move it makes is one the board offers, through
// contact, the race and the bear-off, and the match ends.
TEST(StrongPlayer, MatchesEndWithLegalMovesInBothGameTypes) {
    for (int32_t type = 1; type <= 2; ++type) {
        const int32_t strongColor = type == 1 ? 1 : 2;
        OwnedMatch m = type == 1 ? OwnedMatch(1, {{1, 7, 4},
                                                  {1, 8, 3},
                                                  {1, 24, 3},
                                                  {1, 13, 2},
                                                  {1, 10, 3},
                                                  {2, 18, 4},
                                                  {2, 17, 3},
                                                  {2, 1, 3},
                                                  {2, 12, 2},
                                                  {2, 15, 3}})
                                 : OwnedMatch(2, {{1, 13, 5},
                                                  {1, 16, 3},
                                                  {1, 20, 3},
                                                  {1, 3, 4},
                                                  {2, 1, 5},
                                                  {2, 6, 3},
                                                  {2, 9, 3},
                                                  {2, 22, 4}});
        m.state.roundNumber = 2;
        MatchState& s = m.state;
        platform::Random random(static_cast<std::uint64_t>(10 + type));
        s.currentPlayer = 1;
        int32_t turns = 0;
        for (; turns < 600 && winner(s) == 0; ++turns) {
            readThrow(s, random.Range(1, 7), random.Range(1, 7));
            if (s.currentPlayer == strongColor) {
                playTurn(s, random);
                if (::testing::Test::HasFailure()) return;
            } else {
                while (diceLeft(s) > 0 && winner(s) == 0 && enterLesserMode(s)) {
                    const std::optional<PlannedMove> move = chooseGreedyMove(s, random);
                    if (!move) break;
                    ChipData* chip = topChip(s, move->from);
                    const LiftTargets targets = liftTargets(s, *chip);
                    s.lesserDiceIndex = targets.lesserDiceIndex;
                    applyMove(s, *chip, move->to, targets.movesDetailed);
                }
            }
            if (winner(s) == 0) passTurn(s);
        }
        EXPECT_NE(winner(s), 0) << "type " << type << " has not ended in " << turns << " turns";
    }
}

TEST(StrongPlayer, HitsTheBlotThatDecidesTheRace) {
    // Black is 10 pips ahead in the race with its last two checkers; one of them stands alone
    // two pips in front of white's rearmost checker.
    OwnedMatch m(1, {{1, 2, 1}, {1, 7, 4}, {2, 4, 1}, {2, 13, 1}});
    m.BearOff(1, 10);
    m.BearOff(2, 13);
    m.state.roundNumber = 5;
    m.Throw(1, 2, 6);
    platform::Random random(1);
    playTurn(m.state, random);
    EXPECT_EQ(count(m.state, kBarColor2, 2), 1) << "the black blot is hit";
}

TEST(StrongPlayer, MakesAPointInsteadOfLeavingABlot) {
    // The classic start with 3-1: point 8 made from 5 and 7 leaves no blot.
    OwnedMatch m(1);
    m.SetStart();
    m.state.roundNumber = 1;
    m.Throw(1, 3, 1);
    platform::Random random(2);
    playTurn(m.state, random);
    EXPECT_EQ(count(m.state, 8, 1), 2);
    for (int32_t p = 1; p <= kPoints; ++p)
        EXPECT_NE(count(m.state, p, 1), 1) << "a white blot on " << p;
}

TEST(StrongPlayer, BearsOffTheLastCheckersRatherThanMovingInside) {
    for (int32_t type = 1; type <= 2; ++type) {
        OwnedMatch m(type, {{1, 9, 1}, {1, 12, 1}, {2, type == 1 ? 14 : 20, 3}});
        m.BearOff(1, 13);
        m.BearOff(2, 12);
        m.state.roundNumber = 20;
        m.Throw(1, 4, 1);
        platform::Random random(4);
        playTurn(m.state, random);
        EXPECT_EQ(winner(m.state), 1) << "type " << type;
    }
}

TEST(OpponentKind, NamesAndStoredChoicesReadBack) {
    for (int32_t level = 0; level <= kOpponentLevels; ++level) {
        const OpponentKind kind = opponentAtLevel(level);
        EXPECT_EQ(opponentLevel(kind), level);
        EXPECT_EQ(opponentFromName(opponentName(kind)), kind);
    }
    struct Name {
        const char* text;
        std::optional<OpponentKind> kind;
    };
    for (const Name& n :
         {Name{"strong", opponentAtLevel(kStrongLevel)}, Name{"1", OpponentKind::Level1},
          Name{"5", OpponentKind::Level5}, Name{"level-2", OpponentKind::Level2},
          Name{"0", std::nullopt}, Name{"6", std::nullopt}, Name{"level-6", std::nullopt},
          Name{"Strong", std::nullopt}, Name{"", std::nullopt}})
        EXPECT_EQ(opponentFromName(n.text), n.kind) << n.text;
    struct Stored {
        int32_t level;
        int32_t strong;
        OpponentKind kind;
    };
    // A store from before the levels knows only opponent_strong; a chosen level wins over it.
    for (const Stored& s :
         {Stored{0, 0, OpponentKind::Standard}, Stored{0, 1, opponentAtLevel(kStrongLevel)},
          Stored{5, 1, OpponentKind::Level5}, Stored{1, 0, OpponentKind::Level1},
          Stored{7, 0, OpponentKind::Standard}})
        EXPECT_EQ(storedOpponent(s.level, s.strong), s.kind) << s.level << " " << s.strong;
}

}  // namespace
}  // namespace rules
