/*
 * Builds match positions whose checkers live in the match object itself: the deque holds them and
 * the state's columns point into it. Checkers are only ever appended here, and a deque's push_back
 * leaves existing elements where they are, so those pointers stay valid. Ids run on per colour
 * across the calls.
 */
#include "engine/rules/OwnedMatch.h"

#include <vector>

#include "engine/rules/Rules.h"
#include "engine/rules/SetUp.h"

namespace rules {

OwnedMatch::OwnedMatch(int32_t gameType) {
    state.gameTypeID = gameType;
}

OwnedMatch::OwnedMatch(int32_t gameType, std::initializer_list<Group> groups)
    : OwnedMatch(gameType) {
    for (const Group& g : groups)
        Place(g.color, g.position, g.count);
}

// `count` must be at least 1, since the last checker placed is returned.
ChipData& OwnedMatch::Place(int32_t color, int32_t position, int32_t count) {
    ChipData* last = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        ChipData chip;
        chip.color = color;
        chip.id = nextId_[color == 1 ? 1 : 2]++;
        chip.chipPosition = position;
        chip.mileage = mileageAt(state.gameTypeID, color, position);
        chip.in_game = true;
        chips.push_back(chip);
        last = &chips.back();
        state.GameColumns[static_cast<std::size_t>(position)].push_back(last);
    }
    return *last;
}

// These checkers go into `chips` but are not pushed onto a column.
void OwnedMatch::BearOff(int32_t color, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        ChipData chip;
        chip.color = color;
        chip.id = nextId_[color == 1 ? 1 : 2]++;
        chip.chipPosition = bearOffColumn(state.gameTypeID, color);
        chip.mileage = kBorneOff;
        chip.in_game = false;
        chips.push_back(chip);
    }
}

void OwnedMatch::SetStart() {
    // The game's own set-up, over fifteen more checkers of each colour.
    std::vector<ChipData*> added;
    for (int32_t color = 1; color <= 2; ++color) {
        for (int32_t k = 0; k < kChipsPerColor; ++k) {
            ChipData chip;
            chip.color = color;
            chip.id = nextId_[color == 1 ? 1 : 2]++;
            chips.push_back(chip);
            added.push_back(&chips.back());
        }
    }
    // Kept aside so that the side to move survives whatever the set-up writes there.
    const int32_t player = state.currentPlayer;
    setUpMatch(state, added, MatchStart{});
    state.currentPlayer = player;
}

void OwnedMatch::Throw(int32_t player, int32_t die1, int32_t die2) {
    state.currentPlayer = player;
    readThrow(state, die1, die2);
}

}  // namespace rules
