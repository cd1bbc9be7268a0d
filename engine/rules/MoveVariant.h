#pragma once

#include <cstdint>
#include <string>

// One candidate move: the legality walk and the computer's rules create one per move and rule.
struct MoveVariant {
    // The position the checker leaves (1...26).
    int32_t startPosition = 0;
    // The target column id (1...24).
    int32_t endPosition = 0;
    // Pips: one die or the sum of several.
    int32_t moveLength = 0;
    // The 1-based indices of the dice used, as decimal digits in order ("12").
    std::string detailed;
    // The computer's rule that proposed it; its class is ruleNumber / 10.
    int32_t ruleNumber = 0;
};
