/*
 * Turns a match into one line of JSON and back. Writing is plain concatenation, while reading
 * trusts nothing: size, syntax, counters and then every checker entry are tested in turn, and the
 * first failure ends the parse with its reason. Entries are judged against the same board geometry
 * that play uses, so the game type passed in decides which positions are accepted. The result
 * carries data only after the last test has passed, so a caller never receives a half-read match.
 */
#include "engine/rules/SavedGame.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace rules {
namespace {

// A real saved text is well under a kilobyte; anything far larger is not one.
constexpr std::size_t kMaxTextSize = 64 * 1024;
// Far beyond any real match (months of play, a throw every few seconds), yet far enough below
// the 32-bit limit that a resumed match can count on without overflowing.
constexpr int32_t kMaxGameTime = 10'000'000;
constexpr int32_t kMaxDiceDrops = 1'000'000;

using Json = nlohmann::json;

// An integer written as a JSON integer or as a string of decimal digits ("95").
std::optional<int64_t> readInteger(const Json& node) {
    if (node.is_number_integer()) return node.get<int64_t>();
    if (node.is_number_float()) {
        // 95.0 passes as 95 and 95.5 is refused. The bound keeps the value where a double holds
        // whole numbers exactly, and must be tested before the cast.
        const double v = node.get<double>();
        if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
            return static_cast<int64_t>(v);
        return std::nullopt;
    }
    if (node.is_string()) {
        const std::string& text = node.get_ref<const std::string&>();
        int64_t value = 0;
        const char* begin = text.data();
        const char* end = begin + text.size();
        auto [ptr, ec] = std::from_chars(begin, end, value);
        // from_chars stops at the first character that is not a digit, so "95s" parses 95 but
        // leaves ptr short of end and is refused. A leading minus is accepted here; readCount
        // rejects negatives.
        if (ec == std::errc() && ptr == end && begin != end) return value;
    }
    return std::nullopt;
}

// Narrows only after the range test, so a value above the 32-bit limit is refused instead of
// wrapping.
std::optional<int32_t> readCount(const Json& node) {
    auto v = readInteger(node);
    if (!v || *v < 0 || *v > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(*v);
}

// Leaves data empty, which together with the reason marks a refusal.
SavedGameParse refuse(std::string why) {
    SavedGameParse result;
    result.error = std::move(why);
    return result;
}

}  // namespace

// The pointers must not be null. For the text to be read back, the list needs 15 checkers of each
// colour, with each colour's in id order, since no id is written.
std::string savedGameText(float gameTime, int32_t diceDrops,
                          const std::vector<const ChipData*>& chips) {
    // NaN, infinity and negative times are written as 0, and fractions are dropped: 95.9 becomes
    // "95".
    int64_t seconds = 0;
    if (std::isfinite(gameTime) && gameTime > 0.0f)
        seconds = gameTime >= 2147483647.0f ? 2147483647 : static_cast<int64_t>(gameTime);
    std::string text = "{\"gameTime\":\"" + std::to_string(seconds) + "\", \"dicesDrop\":\"" +
                       std::to_string(diceDrops) + "\",\"chipPosition\":[";
    bool first = true;
    for (const ChipData* chip : chips) {
        if (!first) text += ", ";
        first = false;
        text += "[" + std::to_string(chip->in_game ? 1 : 0) + ", " +
                std::to_string(chip->chipPosition) + ", " + std::to_string(chip->mileage) + ", " +
                std::to_string(chip->color) + "]";
    }
    text += "]}";
    return text;
}

SavedGameParse parseSavedGame(const std::string& text, int32_t gameType) {
    if (text.size() > kMaxTextSize) return refuse("the text is too long");
    // With exceptions off, a syntax error yields a discarded value, which has to be tested before
    // anything else is read from it.
    const Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) return refuse("not JSON");
    if (!root.is_object()) return refuse("not a JSON object");
    auto gameTime = root.find("gameTime");
    if (gameTime == root.end()) return refuse("no \"gameTime\"");

    SavedGameData data;
    auto seconds = readCount(*gameTime);
    if (!seconds) return refuse("\"gameTime\" is not a whole number of seconds");
    if (*seconds > kMaxGameTime) return refuse("\"gameTime\" is longer than any match");
    data.gameTime = *seconds;
    // This counter is optional: without it the count stays 0, but a present, malformed one refuses
    // the text.
    if (auto drops = root.find("dicesDrop"); drops != root.end()) {
        auto n = readCount(*drops);
        if (!n) return refuse("\"dicesDrop\" is not a whole number");
        if (*n > kMaxDiceDrops) return refuse("\"dicesDrop\" is more than any match throws");
        data.diceDrops = *n;
    }

    auto entries = root.find("chipPosition");
    if (entries == root.end() || !entries->is_array()) return refuse("no \"chipPosition\" list");
    if (entries->size() != 2 * kChipsPerColor)
        return refuse("\"chipPosition\" has " + std::to_string(entries->size()) +
                      " entries instead of 30");

    // The colour first seen on each position, 0 while none is.
    std::array<int32_t, kPositions> pointColor{};
    for (const Json& entry : *entries) {
        if (!entry.is_array() || entry.size() != 4) return refuse("an entry is not four numbers");
        std::array<int64_t, 4> v{};
        for (std::size_t i = 0; i < 4; ++i) {
            auto n = readInteger(entry[i]);
            // readInteger also takes digit strings, which suit the counters; here the extra test
            // refuses "13" where 13 is expected.
            if (!n || !entry[i].is_number()) return refuse("an entry is not four numbers");
            v[i] = *n;
        }
        const int64_t inGame = v[0], position = v[1], mileage = v[2], color = v[3];
        if (inGame != 0 && inGame != 1) return refuse("an in-game flag other than 0 or 1");
        if (color != 1 && color != 2) return refuse("a colour other than 1 or 2");
        const auto c = static_cast<int32_t>(color);
        std::vector<SavedChip>& table = c == 1 ? data.color1 : data.color2;
        // With exactly 30 entries and at most 15 per colour, passing this for every entry means 15
        // of each.
        if (table.size() == kChipsPerColor) return refuse("more than 15 checkers of one colour");

        SavedChip chip;
        chip.in_game = inGame == 1;
        // Tested on the 64-bit values, before the casts below and before the position indexes
        // pointColor.
        if (position < 1 || position >= kPositions || mileage < -1 || mileage > kBorneOff)
            return refuse("a position or mileage out of range");
        chip.chipPosition = static_cast<int32_t>(position);
        chip.mileage = static_cast<int32_t>(mileage);
        if (chip.in_game) {
            // Nothing is hit in the long variant, so no checker of it is ever on a bar.
            const bool onOwnBar = chip.chipPosition == barOf(c) && gameType != 2;
            const bool onPoint = chip.chipPosition <= kPoints;
            if ((!onOwnBar && !onPoint) ||
                chip.mileage != mileageAt(gameType, c, chip.chipPosition))
                return refuse("a checker whose mileage does not match its point");
            int32_t& owner = pointColor[static_cast<std::size_t>(chip.chipPosition)];
            if (owner != 0 && owner != c) return refuse("two colours on one point");
            owner = c;
        } else if (chip.mileage != kBorneOff || chip.chipPosition != bearOffColumn(gameType, c)) {
            return refuse("a borne-off checker that has not finished its path");
        }
        // Colours may be interleaved in the text; the order within each colour is kept, and it
        // gives the checker ids.
        table.push_back(chip);
    }
    // Fifteen borne-off checkers pass the entry tests one by one, so a finished side shows only
    // once the whole table is read.
    for (const auto* table : {&data.color1, &data.color2}) {
        bool anyInGame = false;
        for (const SavedChip& chip : *table)
            anyInGame = anyInGame || chip.in_game;
        if (!anyInGame) return refuse("a colour with no checker left on the board");
    }
    SavedGameParse result;
    result.data = std::move(data);
    return result;
}

}  // namespace rules
