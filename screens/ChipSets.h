#pragma once

#include <cstdint>
#include <optional>
#include <string>

class DataManager;

// Checker sets: the dictionary lists every set (id, sprite name), the player's store the sets
// owned (id, dict_chip_id). The chosen-set variables hold owned-set record ids.
namespace chipsets {

// The dictionary set of the owned-set record `ownedId`; none when no record has that id.
std::optional<std::int32_t> DictOfOwned(DataManager& metrics, std::int32_t ownedId);
// The owned-set record of the dictionary set `dictId`; none when the set is not owned.
std::optional<std::int32_t> OwnedOfDict(DataManager& metrics, std::int32_t dictId);
// The sprite path ("chips/" + name) of the dictionary set; none when there is no such set.
std::optional<std::string> SpritePathOf(DataManager& dictionary, std::int32_t dictId);

}  // namespace chipsets
