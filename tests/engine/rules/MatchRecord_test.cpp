/*
 * Takes matches played by the scripted policy with fixed seeds through the forms a record can
 * have: a replay on a fresh board, the record text and the match file in move notation. The
 * yardstick is the position text at the end, which has to equal that of the board the match was
 * played on. Broken input has to be refused, and a refused move has to be reported with its turn.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <unistd.h>

#include "PlayedMatch.h"
#include "engine/rules/MatchRecord.h"
#include "engine/rules/PositionText.h"
#include "engine/rules/Rules.h"

namespace rules {
namespace {

using testing::PlayedMatch;
using testing::playMatch;

// Replays on a fresh board of the record's own game type. A refused replay gives an empty string,
// which no position text equals, so a test can expect a refusal by comparing with "".
std::string finalPosition(const MatchRecord& record, std::string* error = nullptr) {
    OwnedMatch m(record.gameType);
    if (!replay(record, m, nullptr, error)) return "";
    return positionText(m.state);
}

TEST(MatchRecord, ReplaysToTheFinalPositionAndKeepsItThroughItsText) {
    for (int32_t type : {1, 2}) {
        for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
            PlayedMatch played;
            playMatch(seed, type, played);
            // A winner of 0 would mean that playMatch ran into its turn limit, and the checks
            // below would then compare an unfinished match.
            ASSERT_NE(played.record.winner, 0) << "seed " << seed;
            std::string error;
            EXPECT_EQ(finalPosition(played.record, &error), positionText(played.match.state))
                << "type " << type << " seed " << seed << ": " << error;

            const auto back = parseRecordText(recordText(played.record), &error);
            ASSERT_TRUE(back) << error;
            EXPECT_EQ(back->winner, played.record.winner);
            EXPECT_EQ(back->turns.size(), played.record.turns.size());
            // Replaying the parsed record covers the start, the throws and the moves, which the
            // two comparisons above leave open.
            EXPECT_EQ(finalPosition(*back), positionText(played.match.state));
        }
    }
}

TEST(MatchRecord, ReplayRefusesAMoveTheBoardWouldRefuse) {
    PlayedMatch played;
    playMatch(7, 1, played);
    MatchRecord bad = played.record;
    for (RecordedTurn& t : bad.turns) {
        // A turn without moves has nothing to change, so the first turn that has one is used. Its
        // new source is 3, or 4 if the move goes to 3, so source and target still differ.
        if (t.moves.empty()) continue;
        // From a point the mover does not hold.
        t.moves[0].from = t.moves[0].to == 3 ? 4 : 3;
        break;
    }
    std::string error;
    EXPECT_EQ(finalPosition(bad, &error), "");
    EXPECT_NE(error.find("turn "), std::string::npos) << error;

    // In order: no text, JSON that is no object, a game type other than 1 and 2, a die of 7, and a
    // move list with a single number, which cannot give both a source and a target.
    for (const char* text : {"", "[]", "{\"type\":3,\"winner\":0,\"turns\":[]}",
                             "{\"type\":1,\"winner\":0,\"turns\":[[1,7,1,[]]]}",
                             "{\"type\":1,\"winner\":0,\"turns\":[[1,2,1,[13]]]}"}) {
        EXPECT_FALSE(parseRecordText(text)) << text;
    }
}

TEST(MatchRecord, NotationCountsFromTheMoversSide) {
    MatchRecord record;
    record.gameType = 1;
    OwnedMatch start(1);
    start.SetStart();
    // The position text carries the side to move, so the side is set before the text is taken.
    start.state.currentPlayer = 1;
    record.start = positionText(start.state);
    // The player's 6-5 runs a back checker 24/18/13; the computer's 6-1 makes its 7 point.
    const int32_t back = boardPosition(1, 1, 24);
    // One recorded move may use both dice: 24 to 13 is 11 pips, 6 plus 5, and is written without
    // the stop at 18. boardPosition turns a point counted from the mover's side into a point of
    // the board.
    record.turns.push_back({1, 6, 5, {{back, boardPosition(1, 1, 13)}}});
    record.turns.push_back({2,
                            6,
                            1,
                            {{boardPosition(1, 2, 13), boardPosition(1, 2, 7)},
                             {boardPosition(1, 2, 8), boardPosition(1, 2, 7)}}});
    const auto turns = notatedTurns(record);
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_EQ(notation(turns[0].moves), "24/13");
    EXPECT_EQ(notation(turns[1].moves), "13/7 8/7");
    const std::string file = matchFileText(record, "Player", "Computer");
    EXPECT_NE(file.find("  1) 65: 24/13                   61: 13/7 8/7\n"), std::string::npos)
        << file;
}

TEST(MatchRecord, ALongMatchFileReadsBackToTheSameMatch) {
    for (std::uint64_t seed : {11u, 12u, 13u}) {
        PlayedMatch played;
        playMatch(seed, 2, played);
        const std::string file = matchFileText(played.record, "Player", "Computer");
        // A search backwards from position 0 can match only at the very start, so this tests the
        // prefix.
        ASSERT_EQ(file.rfind(" 1 point long variant match\n", 0), 0u);
        std::string error;
        const auto back = parseMatchFile(file, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->gameType, 2);
        EXPECT_EQ(back->winner, played.record.winner);
        ASSERT_EQ(back->turns.size(), played.record.turns.size());
        for (std::size_t t = 0; t < back->turns.size(); ++t) {
            EXPECT_EQ(back->turns[t].player, played.record.turns[t].player);
            EXPECT_EQ(back->turns[t].die1, played.record.turns[t].die1);
            // Only the number of moves is compared here; where they lead is settled by the final
            // position after the loop.
            EXPECT_EQ(back->turns[t].moves.size(), played.record.turns[t].moves.size());
        }
        EXPECT_EQ(finalPosition(*back, &error), positionText(played.match.state)) << error;
    }
    EXPECT_FALSE(parseMatchFile("not a match"));
}

// GNU Backgammon, an outside program, reads the classic files: every move must be one it can
// play, and its score must name the same winner.
TEST(MatchRecord, GnuBackgammonImportsClassicMatchesWithTheirWinner) {
    const char* gnubg = "/usr/games/gnubg";
    if (!std::filesystem::exists(gnubg)) GTEST_SKIP() << "gnubg is not installed";
    // The process id in the name keeps test runs at the same time out of each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("mat-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (std::uint64_t seed = 21; seed < 33; ++seed) {
        PlayedMatch played;
        playMatch(seed, 1, played);
        const std::filesystem::path file = dir / ("match-" + std::to_string(seed) + ".mat");
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before gnubg opens it.
        std::ofstream(file) << matchFileText(played.record, "Player", "Computer");
        const std::filesystem::path commands = dir / "commands";
        std::ofstream(commands) << "import mat " << file.string() << "\nshow score\n";
        // Error output is joined to the pipe, so the search for "Invalid move" sees both streams.
        const std::string command =
            std::string(gnubg) + " -t -q < '" + commands.string() + "' 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        std::array<char, 4096> buffer{};
        while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
            output.append(buffer.data(), n);
        EXPECT_EQ(::pclose(pipe), 0);
        EXPECT_EQ(output.find("Invalid move"), std::string::npos) << "seed " << seed << "\n"
                                                                  << output;
        // gnubg scores a gammon as two points; the winner is the side with a score.
        std::smatch score;
        ASSERT_TRUE(
            std::regex_search(output, score, std::regex("is: Player ([0-9]+), Computer ([0-9]+)")))
            << output;
        // A score of 2 to 0 gives winner 1 and 0 to 1 gives winner 2; 0 to 0 gives 0, no winner.
        const int32_t winner = score[1] != "0" ? 1 : (score[2] != "0" ? 2 : 0);
        EXPECT_EQ(winner, played.record.winner) << "seed " << seed << "\n" << output;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rules
