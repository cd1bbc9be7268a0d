/*
 * Translates between the two ids of a checker set, that of the owned record and that of the
 * dictionary, and builds a sprite path from the latter.
 */
#include "screens/ChipSets.h"

#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "data/MetricsTypes.h"
#include "ui/SpritesCollection.h"

namespace chipsets {

std::optional<std::int32_t> DictOfOwned(DataManager& metrics, std::int32_t ownedId) {
    bool exists = false;
    auto row = metrics.GetRowData<MetricsTypes::chips>(ownedId, exists);
    if (!exists || !row) return std::nullopt;
    return row->dict_chip_id;
}

std::optional<std::int32_t> OwnedOfDict(DataManager& metrics, std::int32_t dictId) {
    // Searched by field because the row's own id is the record id; the two need not be equal.
    auto row = metrics.Find<MetricsTypes::chips>(
        [dictId](const MetricsTypes::chips& c) { return c.dict_chip_id == dictId; });
    if (!row) return std::nullopt;
    return row->id;
}

std::optional<std::string> SpritePathOf(DataManager& dictionary, std::int32_t dictId) {
    bool exists = false;
    auto row = dictionary.GetRowData<DictTypes::chips>(dictId, exists);
    // A row without a name counts as no set, since there is nothing to append to the folder.
    if (!exists || !row || !row->name) return std::nullopt;
    return std::string(SpritesCatalog::Folders::chips) + *row->name;
}

}  // namespace chipsets
