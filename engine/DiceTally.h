#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Every throw the player's games have seen, counted per face and per double, so a player can
// check for themselves that the dice are fair.
struct DiceTally {
    // faces[v - 1]: how often a die showed v; doubles[v - 1]: how often both showed v.
    std::array<int64_t, 6> faces{};
    std::array<int64_t, 6> doubles{};
    int64_t throws = 0;

    void Add(int32_t die1, int32_t die2);
    int64_t Dice() const { return throws * 2; }
    // Pearson's chi-square of the face counts against 1/6 each (5 degrees of freedom).
    double ChiSquare() const;
    // Whether that figure lies below the 1 % critical value of 15.09: no reason to doubt the
    // dice. Meaningless with few throws.
    bool LooksFair() const { return ChiSquare() < 15.09; }

    // {"faces":[...],"doubles":[...],"throws":N}; a text that is not one (or has counts that
    // do not add up) reads as none.
    std::string ToText() const;
    static std::optional<DiceTally> FromText(const std::string& text);
};
