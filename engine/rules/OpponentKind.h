#pragma once

#include <optional>
#include <string_view>

namespace rules {

// Which opponent plays the computer's side of a match.
enum class OpponentKind {
    // The ranked rule table: the default, and the only one whose matches count in the ratings.
    Standard,
    // The whole-throw search of StrongPlayer.h.
    Strong,
};

// "standard" / "strong": the names of the command line and of the records.
constexpr const char* opponentName(OpponentKind kind) {
    return kind == OpponentKind::Strong ? "strong" : "standard";
}

constexpr std::optional<OpponentKind> opponentFromName(std::string_view name) {
    if (name == "standard") return OpponentKind::Standard;
    if (name == "strong") return OpponentKind::Strong;
    return std::nullopt;
}

}  // namespace rules
