#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/rules/OwnedMatch.h"
#include "engine/rules/Rules.h"
#include "engine/rules/SavedGame.h"

namespace rules {
namespace {

std::vector<const ChipData*> allChips(const OwnedMatch& m) {
    std::vector<const ChipData*> out;
    for (const ChipData& c : m.chips)
        out.push_back(&c);
    return out;
}

TEST(SavedGame, TextHasTheExactShape) {
    OwnedMatch m(2, {{1, 13, 1}});
    m.BearOff(1, 1);
    EXPECT_EQ(savedGameText(95.9f, 7, allChips(m)),
              "{\"gameTime\":\"95\", \"dicesDrop\":\"7\",\"chipPosition\":[[1, 13, 0, 1], "
              "[0, 13, 24, 1]]}");
}

TEST(SavedGame, ARoundTripKeepsEveryCheckerByColourAndOrder) {
    OwnedMatch m(1);
    m.SetStart();
    // A white checker hit onto its bar is saved there and restored there.
    ChipData& hit = *topChip(m.state, 24);
    sendToBar(m.state, hit);
    const std::string text = savedGameText(841.25f, 55, allChips(m));
    const SavedGameParse parsed = parseSavedGame(text, 1);
    ASSERT_TRUE(parsed.data) << parsed.error;
    EXPECT_EQ(parsed.data->gameTime, 841);
    EXPECT_EQ(parsed.data->diceDrops, 55);
    ASSERT_EQ(parsed.data->color1.size(), 15u);
    ASSERT_EQ(parsed.data->color2.size(), 15u);
    for (const ChipData& chip : m.chips) {
        const auto& table = chip.color == 1 ? parsed.data->color1 : parsed.data->color2;
        const SavedChip& saved = table[static_cast<std::size_t>(chip.id - 1)];
        EXPECT_EQ(saved.chipPosition, chip.chipPosition);
        EXPECT_EQ(saved.mileage, chip.mileage);
        EXPECT_EQ(saved.in_game, chip.in_game);
    }
    EXPECT_EQ(parsed.data->color1[14].chipPosition, kBarColor1);
    EXPECT_EQ(parsed.data->color1[14].mileage, -1);
}

TEST(SavedGame, BadTextsAreRefusedWithAReason) {
    OwnedMatch m(2);
    m.SetStart();
    const std::string good = savedGameText(10, 2, allChips(m));
    ASSERT_TRUE(parseSavedGame(good, 2).data);
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    const std::string bad[] = {
        "", "not json at all", "{\"gameTime\":\"95\"", "[1, 2, 3]", std::string(100000, '['),
        std::string(200, '[') + std::string(200, ']'), replaced("\"gameTime\"", "\"gameTimes\""),
        replaced("\"10\"", "\"ten\""), replaced("\"2\"", "\"-2\""),
        replaced("[[1, 13, 0, 1], ", "["),               // 29 entries
        replaced("[1, 1, 0, 2]", "[1, 13, 0, 1]"),       // 16 white
        replaced("[1, 13, 0, 1]", "[1, 27, 0, 1]"),      // off the board
        replaced("[1, 13, 0, 1]", "[1, 14, 0, 1]"),      // mileage of another point
        replaced("[1, 13, 0, 1]", "[1, 13, 99, 1]"),     // mileage out of range
        replaced("[1, 13, 0, 1]", "[1, 13, 0, 3]"),      // no such colour
        replaced("[1, 13, 0, 1]", "[0, 13, 0, 1]"),      // borne off at the start
        replaced("[1, 13, 0, 1]", "[1, 25, -1, 1]"),     // the other colour's bar
        replaced("[1, 13, 0, 1]", "[1, 13, \"0\", 1]"),  // not a number
        replaced("[1, 13, 0, 1]", "[1, 13, 0]"),         // three numbers
        // Values no real match reaches: counters near the 32-bit limit would overflow once
        // the match goes on, and nothing is ever hit onto a bar in the long variant.
        replaced("\"2\"", "\"2147483647\""),          // dice drops
        replaced("\"10\"", "\"2147483647\""),         // game time
        replaced("[1, 13, 0, 1]", "[1, 26, -1, 1]"),  // white on its bar
    };
    for (const std::string& text : bad) {
        const SavedGameParse parsed = parseSavedGame(text, 2);
        EXPECT_FALSE(parsed.data) << text.substr(0, 120);
        EXPECT_FALSE(parsed.error.empty()) << text.substr(0, 120);
    }
}

TEST(SavedGame, TwoColoursOnOnePointAndAFinishedColourAreRefused) {
    OwnedMatch mixed(2, {{1, 13, 14}, {2, 1, 14}, {1, 5, 1}, {2, 5, 1}});
    EXPECT_FALSE(parseSavedGame(savedGameText(0, 0, allChips(mixed)), 2).data);
    OwnedMatch finished(2, {{2, 1, 15}});
    finished.BearOff(1, 15);
    EXPECT_FALSE(parseSavedGame(savedGameText(0, 0, allChips(finished)), 2).data);
}

}  // namespace
}  // namespace rules
