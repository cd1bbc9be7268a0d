/*
 * Tests the trained evaluator from its files up to the player and the judge built on it. The file
 * tests load the shipped weights and race tables, damage them in memory and expect a refusal with
 * a reason. The player tests set up a Board from a Position, either hand-made or sampled from
 * seeded games, and compare what the search picks with what the rules offer. The last one checks
 * that the judge's ranking and its rating of a single board agree. Tests that need the trained
 * weights get them through shipped, and most of the paths lead back to shippedDir.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/eval/Evaluator.h"
#include "engine/eval/Features.h"
#include "engine/eval/Judge.h"
#include "engine/eval/Match.h"
#include "engine/eval/Player.h"
#include "engine/rules/Rules.h"
#include "platform/core/Random.h"

namespace eval {
namespace {

// Without BG_SOURCE_DIR the files are looked for under the current directory, so the tests then
// have to be run from the source root.
std::string shippedDir() {
    const char* root = std::getenv("BG_SOURCE_DIR");
    return std::string(root ? root : ".") + "/content/eval";
}

// EXPECT does not stop a test, so a failed load still returns null and the callers assert on the
// result. The error must be empty even when an evaluator comes back, because one without its race
// table loads with a message.
std::shared_ptr<const Evaluator> shipped(int32_t type) {
    std::string error;
    auto e = Evaluator::LoadShipped(shippedDir(), type, &error);
    EXPECT_TRUE(e) << error;
    EXPECT_TRUE(error.empty()) << error;
    return e;
}

// Binary mode keeps the bytes as they are, with no newline translation. A file that cannot be
// opened gives an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The point a checker of `color` stands on with `mileage`.
int32_t pointOf(int32_t type, int32_t color, int32_t mileage) {
    // Found by trying each point, which leaves the geometry of both game types to mileageAt. A
    // mileage that belongs to no point, such as a checker borne off, gives 0.
    for (int32_t p = 1; p <= rules::kPoints; ++p) {
        if (rules::mileageAt(type, color, p) == mileage) return p;
    }
    return 0;
}

// The count is positive for both colors here; the sign that a Position uses is added when the
// board is filled.
struct Checkers {
    int32_t color;
    int32_t mileage;
    int32_t count;
};

// Used in failure messages and also to compare whole games, so it has to list every entry of the
// position. to_string prints an int8_t as a number, where a stream would print a character.
std::string show(const Position& p) {
    std::string out;
    for (int8_t n : p.at)
        out += std::to_string(n) + " ";
    return out;
}

TEST(EvalFiles, TheShippedFilesLoadAndDamagedOnesAreRefused) {
    for (int32_t type : {1, 2}) {
        auto e = shipped(type);
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->hasRaceTable());
        EXPECT_LE(std::filesystem::file_size(shippedDir() + "/" + Evaluator::WeightsName(type)),
                  kMaxFileBytes);
    }
    const std::string weights = readAll(shippedDir() + "/classic.weights");
    const std::string table = readAll(shippedDir() + "/race-classic.table");
    // The undamaged bytes must parse first, or the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(Network::Parse(weights, nullptr));
    ASSERT_TRUE(RaceTable::Parse(table, nullptr));
    // Each function takes its bytes by value, so the damage is done to a copy and the same
    // originals serve the next case. The lambdas capture nothing, which lets them convert to plain
    // function pointers.
    struct Damage {
        const char* name;
        std::string (*apply)(std::string);
    };
    const Damage damages[] = {
        {"empty", [](std::string) { return std::string(); }},
        {"cut short", [](std::string b) { return b.substr(0, b.size() / 2); }},
        {"one byte flipped",
         [](std::string b) {
             // Flips a single bit a third of the way into the data and leaves the length and the
             // start of the file alone, so neither of those can give the damage away.
             b[b.size() / 3] ^= 0x40;
             return b;
         }},
        {"another magic",
         [](std::string b) {
             b[0] = 'X';
             return b;
         }},
        {"one byte more", [](std::string b) { return b + '\0'; }},
    };
    for (const Damage& d : damages) {
        std::string error;
        EXPECT_FALSE(Network::Parse(d.apply(weights), &error)) << d.name;
        EXPECT_FALSE(error.empty()) << d.name;
        error.clear();
        EXPECT_FALSE(RaceTable::Parse(d.apply(table), &error)) << d.name;
        EXPECT_FALSE(error.empty()) << d.name;
    }
    // A file of the other game type, a missing folder: no evaluator, and a reason.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bg-eval-test";
    // A failed assertion returns before the remove_all at the end, so the folder may be left from
    // an earlier run; creating it again and overwriting its files both accept that.
    std::filesystem::create_directories(dir);
    // The type 1 weights under the type 2 name: the file is found and intact, so the refusal has
    // to come from comparing the game type it holds with the one asked for.
    std::filesystem::copy_file(shippedDir() + "/classic.weights", dir / "long.weights",
                               std::filesystem::copy_options::overwrite_existing);
    for (const std::string& where : {dir.string(), dir.string() + "/missing"}) {
        std::string error;
        EXPECT_FALSE(Evaluator::LoadShipped(where, 2, &error)) << where;
        EXPECT_FALSE(error.empty()) << where;
    }
    // Weights without their race table still play, and say what was lost.
    std::filesystem::copy_file(shippedDir() + "/classic.weights", dir / "classic.weights",
                               std::filesystem::copy_options::overwrite_existing);
    std::string error;
    auto e = Evaluator::LoadShipped(dir.string(), 1, &error);
    // Here a filled error does not mean failure: the evaluator is returned and the text names the
    // file it had to do without.
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->hasRaceTable());
    EXPECT_NE(error.find("race-classic.table"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

TEST(EvalFiles, ARoundTripKeepsEveryWeight) {
    Network net(2, kInputs, 7);
    platform::Random random(3);
    // Random weights make a lost or swapped value show, where equal ones could hide it. The
    // comparisons below are exact, so Serialize may not round.
    net.Randomize(random);
    net.gamesTrained = 12345;
    std::string error;
    const std::optional<Network> back = Network::Parse(net.Serialize(), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->gameType, 2);
    EXPECT_EQ(back->gamesTrained, 12345u);
    EXPECT_EQ(back->w1, net.w1);
    EXPECT_EQ(back->w2, net.w2);
    EXPECT_EQ(back->b1, net.b1);
}

TEST(RaceTable, CountsThrowsOfSmallHomes) {
    std::string error;
    const std::optional<RaceTable> table =
        RaceTable::Load(shippedDir() + "/race-classic.table", &error);
    ASSERT_TRUE(table) << error;
    struct Case {
        // The six counts run from the 6-point first to the last point at the end, so {1, 0, 0, 0,
        // 0, 0} is one checker on the 6-point.
        RaceTable::Home home;
        float mean;
    };
    // One or two on the last point go in one throw; three need a double to go at once; one on
    // the 6-point misses only with throws that neither hold a 6 nor add up to 6 in two steps.
    for (const Case& c :
         {Case{{0, 0, 0, 0, 0, 1}, 1.0f}, Case{{0, 0, 0, 0, 0, 2}, 1.0f},
          Case{{0, 0, 0, 0, 0, 3}, 1.0f + 30.0f / 36.0f}, Case{{1, 0, 0, 0, 0, 0}, 1.25f}}) {
        // The mean is in throws. Three on the last point need a second throw unless a double
        // falls: 1 + 30/36, about 1.83. One on the 6-point stays on with 1-1, 1-2, 1-3, 1-4 and
        // 2-3, which is 9 of the 36 throws, and then goes with the second: 1 + 9/36 = 1.25.
        EXPECT_NEAR(table->At(c.home).mean, c.mean, 1e-4f);
    }
    EXPECT_LT(table->At({0, 0, 0, 0, 0, 15}).mean, table->At({15, 0, 0, 0, 0, 0}).mean);
}

// A hand-made position with one plainly best way to play the throw.
struct PlainCase {
    const char* name;
    int32_t type;
    // Groups are given by mileage, the distance a checker has gone from its own start, so a case
    // reads alike for both colors and game types; pointOf turns it into a point.
    std::vector<Checkers> groups;
    int32_t die1;
    int32_t die2;
    // Holds for the end position of every good play.
    bool (*good)(const Position& end);
};

TEST(TrainedPlayer, ChoosesThePlainlyBestPlay) {
    // In the race the last outside checker has gone 15, and the 3 or the 4 brings it to 18 or 19,
    // inside the last six points. In the long game one head checker runs the whole throw, 0 + 6 +
    // 5 = 11, so exactly one must stand there.
    const PlainCase cases[] = {
        {"a race: the last checker outside comes home",
         1,
         {{1, 15, 1}, {1, 20, 4}, {1, 22, 4}, {2, 19, 3}, {2, 21, 4}},
         4,
         3,
         [](const Position& end) { return RaceTable::HomeOf(end, 1).has_value(); }},
        {"the lesser bear-off takes the checker that needs most",
         1,
         {{1, 17, 1}, {1, 22, 1}, {2, 20, 2}},
         6,
         2,
         [](const Position& end) { return end.Count(1, pointOf(1, 1, 19)) == 0; }},
        {"long game: the head checker is the one to run",
         2,
         {{1, 0, 1}, {1, 18, 4}, {1, 19, 4}, {1, 20, 3}, {1, 21, 3}, {2, 16, 5}, {2, 20, 10}},
         6,
         5,
         [](const Position& end) { return end.Count(1, pointOf(2, 1, 11)) == 1; }},
        {"a hit that wins: the other side's last checker goes back",
         1,
         {{1, 0, 2}, {1, 19, 4}, {1, 20, 4}, {1, 21, 5}, {2, 18, 1}},
         5,
         1,
         [](const Position& end) { return end.Count(2, rules::barOf(2)) == 1; }},
    };
    for (const PlainCase& c : cases) {
        auto evaluator = shipped(c.type);
        ASSERT_TRUE(evaluator);
        Position p;
        p.gameType = c.type;
        for (const Checkers& g : c.groups) {
            const int32_t at = pointOf(c.type, g.color, g.mileage);
            // A Position holds one signed number per place, above zero for color 1 and below zero
            // for color 2.
            p.at[static_cast<std::size_t>(at)] +=
                static_cast<int8_t>(g.color == 1 ? g.count : -g.count);
        }
        for (int32_t lvl : {4, 5}) {
            Board board;
            board.Load(p, 1, c.die1, c.die2, 5);
            rules::enterLesserMode(board.state);
            const std::vector<RankedPlay> ranked =
                rankPlays(*evaluator, board.state, level(lvl).search(c.type));
            // With a single legal play any evaluator would pass, so the case must offer a choice.
            ASSERT_GT(ranked.size(), 1u) << c.name << ": the throw has one play only";
            EXPECT_TRUE(c.good(ranked.front().play.end))
                << c.name << " (level " << lvl << "): " << show(ranked.front().play.end);
        }
    }
}

// Positions of both game types from seeded games of the rule table against level 3.
std::vector<std::pair<Position, GameLog::Turn>> sampledTurns(int32_t type,
                                                             std::shared_ptr<const Evaluator> e) {
    std::vector<std::pair<Position, GameLog::Turn>> out;
    // Sampling starts at the seed's own number, so the three games give turns 1, 4, 7, then 2, 5,
    // 8, then 3, 6, 9, counted from 0. The 400 passed to playGame bounds a game that does not end
    // by itself.
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        platform::Random random(seed);
        GameLog log;
        playGame(type, trainedPolicy(e, 3), ruleTablePolicy(), random, 400, &log);
        // Every third turn: enough of every phase, in a test that takes a second.
        for (std::size_t i = seed; i < log.turns.size(); i += 3)
            out.emplace_back(log.turns[i].before, log.turns[i]);
    }
    return out;
}

TEST(TrainedPlayer, PlaysOnlyWhatTheBoardOffers) {
    for (int32_t type : {1, 2}) {
        auto evaluator = shipped(type);
        ASSERT_TRUE(evaluator);
        for (const auto& [position, turn] : sampledTurns(type, evaluator)) {
            // The lowest and the highest level are tried, as noise in the choice and a deeper look
            // could each lead to a move the board does not offer.
            for (int32_t lvl : {1, kLevels}) {
                TrainedPlayer player(evaluator, lvl);
                platform::Random random(static_cast<uint64_t>(lvl));
                Board board;
                board.Load(position, turn.player, turn.die1, turn.die2, 3);
                int32_t moves = 0;
                while (rules::diceLeft(board.state) > 0 && rules::winner(board.state) == 0) {
                    // The board's own list is made before the player is asked, so the answer is
                    // measured against the state it was given. When the list is empty the player
                    // must return no move, and the turn ends with dice left.
                    std::vector<Step> offered = boardSteps(board.state);
                    const std::optional<rules::PlannedMove> move = player.Next(board.state, random);
                    if (offered.empty()) {
                        EXPECT_FALSE(move);
                        break;
                    }
                    ASSERT_TRUE(move) << show(position);
                    const Step step{move->from, move->to};
                    ASSERT_NE(std::find(offered.begin(), offered.end(), step), offered.end())
                        << "type " << type << " level " << lvl << ": " << move->from << ">"
                        << move->to << " in " << show(position);
                    playStep(board.state, step);
                    // A double gives four moves, the most a throw can hold; the limit also stops
                    // the loop if a step did not use up its die.
                    ASSERT_LE(++moves, 4);
                }
            }
        }
    }
}

TEST(TrainedPlayer, EveryPlayReachesItsEndThroughTheBoard) {
    for (int32_t type : {1, 2}) {
        auto evaluator = shipped(type);
        ASSERT_TRUE(evaluator);
        for (const auto& [position, turn] : sampledTurns(type, evaluator)) {
            const std::vector<Play> plays =
                legalPlays(position, turn.player, turn.die1, turn.die2, 3);
            // A throw that cannot be played must still give a play, one without steps, whose end
            // is the position it began with.
            ASSERT_FALSE(plays.empty());
            for (const Play& play : plays) {
                Board board;
                board.Load(position, turn.player, turn.die1, turn.die2, 3);
                // A step is looked up in the board's list just before it is made, since the steps
                // before it change what is offered.
                for (const Step& step : play.steps) {
                    const std::vector<Step> offered = boardSteps(board.state);
                    ASSERT_NE(std::find(offered.begin(), offered.end(), step), offered.end());
                    playStep(board.state, step);
                }
                EXPECT_EQ(Position::FromState(board.state), play.end);
                // Nothing is left to play once a play ends, unless the game is over.
                if (rules::winner(board.state) == 0 && rules::diceLeft(board.state) > 0) {
                    EXPECT_TRUE(boardSteps(board.state).empty()) << show(position);
                }
            }
        }
    }
}

// The budget is what replays a match alike on every machine and what bounds a decision's time,
// so a deeper look cut short must stop near it, whatever the throw.
TEST(TrainedPlayer, TheSearchStopsNearItsBudgetOfPositions) {
    SearchBudget budget{6, 1.0f, 4000, 6, 1.0f};
    for (int32_t type : {1, 2}) {
        auto evaluator = shipped(type);
        ASSERT_TRUE(evaluator);
        int64_t deepest = 0;
        for (const auto& [position, turn] : sampledTurns(type, evaluator)) {
            Board board;
            board.Load(position, turn.player, turn.die1, turn.die2, 3);
            rules::enterLesserMode(board.state);
            int64_t evaluated = 0;
            // evaluated is filled by rankPlays and counts the positions it looked at. The 21 in
            // the bound are the distinct throws of two dice, 6 doubles and 15 mixed, so 21 * 300
            // allows 6,300 positions over the budget besides the plays themselves.
            const std::vector<RankedPlay> ranked =
                rankPlays(*evaluator, board.state, budget, &evaluated);
            // Past the budget by at most the throw's own plays and one look through the 21
            // replies, each throw of which has far fewer than 300 plays.
            EXPECT_LE(evaluated, budget.positions + static_cast<int64_t>(ranked.size()) + 21 * 300)
                << "type " << type << ": " << show(position);
            deepest = std::max(deepest, evaluated);
        }
        // The deeper look did run somewhere, or the bound above says nothing.
        EXPECT_GT(deepest, budget.positions) << "type " << type;
    }
}

TEST(TrainedPlayer, ASeedReplaysTheGameAndLevelsAreOrdered) {
    auto evaluator = shipped(1);
    ASSERT_TRUE(evaluator);
    // The text joins the winner with the board and dice of each logged turn, so two equal texts
    // mean the same game throw by throw and not just the same result.
    auto play = [&](uint64_t seed) {
        platform::Random random(seed);
        GameLog log;
        // Two dozen throws replay the deeper look a dozen times, at a small part of a game's cost.
        const int32_t w =
            playGame(1, trainedPolicy(evaluator, 2), trainedPolicy(evaluator, 5), random, 24, &log);
        std::string text = std::to_string(w);
        for (const GameLog::Turn& t : log.turns)
            text += show(t.before) + std::to_string(t.die1) + std::to_string(t.die2);
        return text;
    };
    EXPECT_EQ(play(11), play(11));
    EXPECT_NE(play(11), play(12));
    // Neighbouring levels may be equal, but a higher one may not have more noise or a shorter look
    // ahead.
    for (int32_t n = 1; n < kLevels; ++n) {
        EXPECT_GE(level(n).noise, level(n + 1).noise);
        for (int32_t type : {1, 2})
            EXPECT_LE(level(n).search(type).lookAhead, level(n + 1).search(type).lookAhead);
    }
    // Numbers outside the range are clamped: 0 gives the first level and 9 the last.
    EXPECT_EQ(level(0).number, 1);
    EXPECT_EQ(level(9).number, kLevels);
}

TEST(TrainedJudge, RanksEveryDistinctPlayAndRatesThePlayedOneAlike) {
    auto evaluator = shipped(1);
    ASSERT_TRUE(evaluator);
    const auto judge = trainedJudge(evaluator);
    Board board;
    board.Load(Position::Start(1), 1, 3, 1, 1);
    rules::enterLesserMode(board.state);
    const std::vector<rules::RankedPlay> plays = judge->RankPlays(board.state);
    // Equal sizes together with distinct end keys show that no legal play is dropped, doubled or
    // merged with another.
    ASSERT_EQ(plays.size(), legalPlays(board.state).size());
    std::set<std::string> ends;
    for (const rules::RankedPlay& p : plays) {
        EXPECT_TRUE(ends.insert(p.endKey).second) << "two plays end alike";
        // From the starting position both the 3 and the 1 can be played whichever goes first, so
        // each play has two moves.
        EXPECT_EQ(p.moves.size(), 2u);
        EXPECT_EQ(p.notated.size(), 2u);
    }
    EXPECT_GE(plays.front().winChance, plays.back().winChance);
    // The best play, made on the board, is rated as the ranking rated it.
    Board after;
    // The moves are made on a copy, so the board that was ranked stays as it was.
    after.CopyFrom(board.state);
    for (const rules::RecordedMove& m : plays.front().moves) {
        // Asked again before each step, since the step before has changed the board.
        rules::enterLesserMode(after.state);
        playStep(after.state, Step{m.from, m.to});
    }
    EXPECT_EQ(rules::boardKey(after.state), plays.front().endKey);
    // The finished board is rated from player 1's side, the side that made the play. The two ways
    // of reaching the number may differ by rounding only, hence the small tolerance.
    EXPECT_NEAR(judge->WinChanceAfter(after.state, 1), plays.front().winChance, 1e-5);
}

}  // namespace
}  // namespace eval
