#pragma once

#include <array>
#include <cstdint>

class DataManager;

// The looks the player chose for its own checkers and for the computer's, as indices into a
// checker's MaterialsList: the owned sets the variables "user_chip_id" and "opponent_chip_id"
// name, taken as their dictionary sets (the two coincide for the two sets every player starts
// with, not for sets won later). {1, 2} where nothing is chosen or the store cannot tell.
std::array<int32_t, 2> ChosenCheckerLooks(DataManager* metrics);
