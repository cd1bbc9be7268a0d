/*
 * Tells the registry which namespace each record type belongs to, so that a store can find a type
 * by namespace and table name, as ReloadCache does.
 */
#include "data/DataTypes.h"

#include "data/DictTypes.h"
#include "data/L10nTypes.h"
#include "data/MetricsTypes.h"

void RegisterDataTypes(platform::sql::RecordRegistry& registry) {
    registry.Register<DictTypes::avatars>("DictTypes");
    registry.Register<DictTypes::chips>("DictTypes");
    registry.Register<DictTypes::quests>("DictTypes");
    registry.Register<DictTypes::levels>("DictTypes");
    registry.Register<DictTypes::bot_groups>("DictTypes");

    // The names avatars and chips also occur in DictTypes; the namespace keeps the two
    // registrations apart.
    registry.Register<MetricsTypes::var_settings>("MetricsTypes");
    registry.Register<MetricsTypes::avatars>("MetricsTypes");
    registry.Register<MetricsTypes::chips>("MetricsTypes");
    registry.Register<MetricsTypes::SavedGames>("MetricsTypes");
    registry.Register<MetricsTypes::GameStats>("MetricsTypes");
    registry.Register<MetricsTypes::MatchRecords>("MetricsTypes");

    registry.Register<L10nTypes::Generic>("L10nTypes");
    registry.Register<L10nTypes::Quests>("L10nTypes");
}
