/*
 * The first two components set up the world as they are created. InitialMetrics waits for OnStart,
 * because it needs the registry and its Metrics store to be in place, and throws without them.
 */
#include "app/StartupComponents.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "app/Global.h"
#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "platform/core/World.h"

void DoNotDestroy::OnCreate() {
    world().KeepAcrossScenes(&object());
}

void LockRemover::OnCreate() {
    world().targetFrameRate = 60;
    world().vsync = false;
}

void InitialMetrics::OnStart() {
    if (!G::O || !G::O->Metrics) {
        throw std::runtime_error("InitialMetrics: the registry has no Metrics store");
    }
    DataManager& metrics = *G::O->Metrics;
    // A single stored row is enough to count as an existing player, so a later start neither adds
    // the sets again nor resets the chosen colours.
    if (!metrics.GetTableData<MetricsTypes::chips>().empty()) return;
    std::vector<std::shared_ptr<MetricsTypes::chips>> starting;
    for (std::int32_t dictChipId : {1, 2}) {
        auto chip = std::make_shared<MetricsTypes::chips>();
        chip->dict_chip_id = dictChipId;
        starting.push_back(chip);
    }
    // Together: owned sets without the choice of them would never be given again.
    metrics.WriteTogether([&] {
        metrics.AddTableData(starting);
        metrics.SetVariable("user_chip_id", std::int32_t{1});
        metrics.SetVariable("opponent_chip_id", std::int32_t{2});
    });
}
