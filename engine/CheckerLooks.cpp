/*
 * Resolves both sides' looks through one lookup with its own guard, so a failure on one side
 * leaves that side's default and the other is still read.
 */
#include "engine/CheckerLooks.h"

#include <exception>
#include <optional>

#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "platform/core/Log.h"

std::array<int32_t, 2> ChosenCheckerLooks(DataManager* metrics) {
    std::array<int32_t, 2> looks{1, 2};
    if (!metrics) return looks;
    auto look = [&](const char* name) -> std::optional<int32_t> {
        try {
            const int32_t owned = metrics->GetVariable(name).WholeNumber();
            bool exists = false;
            auto row = metrics->GetRowData<MetricsTypes::chips>(owned, exists);
            // Ids count from 1 and list indices from 0: dictionary id 5 gives 4. Without a row,
            // the owned number itself is reduced the same way.
            return (exists && row ? row->dict_chip_id : owned) - 1;
        } catch (const std::exception& e) {
            platform::log::Line("Checker looks: ", e.what());
            return std::nullopt;
        }
    };
    if (auto own = look("user_chip_id")) looks[0] = *own;
    if (auto computer = look("opponent_chip_id")) looks[1] = *computer;
    return looks;
}
