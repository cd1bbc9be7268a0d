#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rules {

// Which opponent plays the computer's side of a match.
enum class OpponentKind : int32_t {
    // The ranked rule table: the default, and the only one whose matches count in the ratings.
    Standard = 0,
    // The levels of the trained player, 1 the weakest.
    Level1 = 1,
    Level2,
    Level3,
    Level4,
    Level5,
};

constexpr int32_t kOpponentLevels = 5;
// The level nearest the hand-written whole-throw search that was the strong opponent before the
// levels: "strong" on the command line and in saved games, and a stored opponent_strong = 1.
constexpr int32_t kStrongLevel = 3;

// 0 for the standard opponent, else 1...5.
constexpr int32_t opponentLevel(OpponentKind kind) {
    return static_cast<int32_t>(kind);
}

// Standard for anything outside 1...5.
constexpr OpponentKind opponentAtLevel(int32_t level) {
    return level >= 1 && level <= kOpponentLevels ? static_cast<OpponentKind>(level)
                                                  : OpponentKind::Standard;
}

// "standard" / "level-1" ... "level-5": the names of the records and the autoplay lines.
constexpr const char* opponentName(OpponentKind kind) {
    switch (kind) {
        case OpponentKind::Level1:
            return "level-1";
        case OpponentKind::Level2:
            return "level-2";
        case OpponentKind::Level3:
            return "level-3";
        case OpponentKind::Level4:
            return "level-4";
        case OpponentKind::Level5:
            return "level-5";
        case OpponentKind::Standard:
            break;
    }
    return "standard";
}

// The interface text of the choice: its key in the localisation and its English text.
struct OpponentText {
    const char* key;
    const char* english;
};
constexpr OpponentText opponentText(OpponentKind kind) {
    switch (kind) {
        case OpponentKind::Level1:
            return {"opponent_novice", "Novice"};
        case OpponentKind::Level2:
            return {"opponent_casual", "Casual"};
        case OpponentKind::Level3:
            return {"opponent_club", "Club"};
        case OpponentKind::Level4:
            return {"opponent_expert", "Expert"};
        case OpponentKind::Level5:
            return {"opponent_master", "Master"};
        case OpponentKind::Standard:
            break;
    }
    return {"opponent_standard", "Standard"};
}

// The names above, the command line's 1...5 and the alias "strong".
constexpr std::optional<OpponentKind> opponentFromName(std::string_view name) {
    if (name == "standard") return OpponentKind::Standard;
    if (name == "strong") return opponentAtLevel(kStrongLevel);
    if (name.size() == 7 && name.substr(0, 6) == "level-") name.remove_prefix(6);
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '0' + kOpponentLevels)
        return opponentAtLevel(name[0] - '0');
    return std::nullopt;
}

// The player's stored choice: the variable opponent_level, or, where a store from before the
// levels has only opponent_strong = 1, the level that stands for it.
constexpr OpponentKind storedOpponent(int32_t opponentLevelVariable,
                                      int32_t opponentStrongVariable) {
    if (opponentLevelVariable >= 1 && opponentLevelVariable <= kOpponentLevels)
        return opponentAtLevel(opponentLevelVariable);
    return opponentStrongVariable == 1 ? opponentAtLevel(kStrongLevel) : OpponentKind::Standard;
}

}  // namespace rules
