/*
 * Builds the picker's tiles and writes the choice to the variable named by chipSettingName. Two
 * kinds of id meet here: tiles and EventChipChanged carry dictionary set ids, while the variables
 * hold ids of owned-set records, so chipsets translates on reading and on writing. Taps come back
 * from the tiles through their events to OnChipChanged or OnLockedChipClicked.
 */
#include "screens/ChipsWindowUIE.h"

#include <optional>

#include "app/G.h"
#include "app/Global.h"
#include "app/Localized.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "data/MetricsTypes.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "screens/ChipSets.h"
#include "screens/ChipViewUIE.h"

namespace {
constexpr const char* kUserChip = "user_chip_id";
constexpr const char* kOpponentChip = "opponent_chip_id";

std::int32_t NumberOf(DataManager& store, const std::string& name) {
    return static_cast<std::int32_t>(store.GetVariable(name).number);
}
}  // namespace

void ChipsWindowUIE::Open() {
    // chipSettingName must be set before this call, since the tiles are built from it; an empty
    // name means the player's own set.
    if (chipSettingName.empty()) chipSettingName = kUserChip;
    UpdateChipsView();
    WindowUIE::Open();
}

void ChipsWindowUIE::UpdateChipsView() {
    if (!G::O || !G::O->Metrics || !G::O->Dictionary) return;
    DataManager& metrics = *G::O->Metrics;
    platform::SceneObject* content =
        children().at("Content") ? &children().at("Content")->object() : nullptr;
    if (!content) return;
    const auto sets = G::O->Dictionary->GetTableData<DictTypes::chips>();
    // The dictionary sets of the player's choice and of the edited variable.
    const std::optional<std::int32_t> playerSet =
        chipsets::DictOfOwned(metrics, NumberOf(metrics, kUserChip));
    const std::optional<std::int32_t> editedSet =
        chipsets::DictOfOwned(metrics, NumberOf(metrics, chipSettingName));
    const bool editsOpponent = chipSettingName == kOpponentChip;
    for (const auto& set : sets) {
        platform::SceneObject* o = world().Instantiate(chipTemplate, content);
        ChipViewUIE* tile = o ? o->GetComponent<ChipViewUIE>() : nullptr;
        if (!tile) {
            platform::log::Line("Chips window: no tile template \"", chipTemplate, "\"");
            if (o) world().Destroy(o);
            // Every tile uses the same template, so there is no point in trying the remaining
            // sets.
            return;
        }
        tile->chipDictID = set->id;
        tile->SetChipImage(set->name.value_or(""));
        // The handler holds an ObjectRef, not a bare pointer, and checks it, so a click does
        // nothing once the window is gone.
        tile->onChipClicked.Add([ref = platform::ObjectRef<ChipsWindowUIE>(this)](ChipViewUIE* c) {
            if (ref) ref->OnChipChanged(c);
        });
        tile->onLockedClicked.Add([ref = platform::ObjectRef<ChipsWindowUIE>(this)](ChipViewUIE*) {
            if (ref) ref->OnLockedChipClicked();
        });
        // A set that is not owned keeps the tile's initial locked state and can never be the
        // selected one.
        if (!chipsets::OwnedOfDict(metrics, set->id)) continue;
        if (editsOpponent && playerSet && set->id == *playerSet) {
            tile->MarkAsPlayers();
        } else {
            tile->Unlock();
        }
        if (editedSet && set->id == *editedSet) {
            tile->Select(true);
            currentChip = tile;
        }
    }
}

void ChipsWindowUIE::OnLockedChipClicked() {
    const KorviChildren& map = children();
    if (!map.ContainsKey("Hint") || !map.at("Hint")->textMesh()) return;
    map.at("Hint")->textMesh()->text =
        Localized("locked_chest", "Locked: win it from the chest. Each new level gives a key.");
}

void ChipsWindowUIE::OnChipChanged(ChipViewUIE* chip) {
    if (!chip) return;
    // The old tile is cleared before the new one is set; in the opposite order, choosing the
    // current tile again would leave it unselected.
    if (ChipViewUIE* current = currentChip.Get()) current->Select(false);
    chip->Select(true);
    currentChip = chip;
    if (!G::O || !G::O->Metrics) return;
    const std::optional<std::int32_t> owned =
        chipsets::OwnedOfDict(*G::O->Metrics, chip->chipDictID);
    // Without an owned record there is no id to store, so neither the variable nor the listeners
    // hear of the choice.
    if (!owned) return;
    G::O->Metrics->SetVariable(chipSettingName, *owned);
    // Raised after the variable is written, so a listener that reads it finds the new choice. The
    // variable gets the record id, the event the dictionary id.
    EventChipChanged.Raise(chip->chipDictID);
}
