#include "data/GameStores.h"

std::vector<DataVariableInitializer> MetricsVariablesDeclaration() {
    // The game's own code raises the ids, the avatar and the cover from 0 when it first finds
    // them there, so 0 is the right start for every number.
    std::vector<DataVariableInitializer> declaration;
    for (const char* name :
         {"sound_off", "music_off", "autoroll_off", "moves_hint_off", "user_chip_id",
          "opponent_chip_id", "current_avatar_id", "id", "level", "wins", "today_wins",
          "last_win_date", "keys", "exp", "is_authorized", "current_avatar", "current_gadget",
          "current_cover", "current_position", "today_cups", "quest_id", "quest_progress",
          "main_menu_counter",
          // 1, 2 or 4 (0 reads as 1): the pace of the computer and the flights.
          "game_speed",
          // 1: a turn whose dice are played waits for Done.
          "confirm_turn_end",
          // 1...10 tenths of full loudness; 0 is the default (10 and 5).
          "sound_volume", "music_volume", "opponent_strong", "strong_games_1", "strong_wins_1",
          "strong_games_2", "strong_wins_2",
          // 1 once the player has stored a nickname of their own: the sync reports it.
          "nickname_chosen"}) {
        declaration.push_back({name, 0.0f, std::nullopt});
    }
    declaration.push_back({"username", 0.0f, std::string()});
    // The interface language the player chose, by its name; empty follows the device.
    declaration.push_back({"language", 0.0f, std::string()});
    // Every throw counted per face and double, as JSON.
    declaration.push_back({"dice_stats", 0.0f, std::string()});
    return declaration;
}

void ConfigureDictionaryStore(DataManager& store, const std::filesystem::path& shippedDataDir) {
    store.dataTypesNamespace = "DictTypes";
    store.dataBaseVersion = kDictionaryDatabaseVersion;
    store.isReadOnly = true;
    store.enableDataCaching = true;
    store.databaseFile = shippedDataDir / kDictionaryDatabaseFile;
}

void ConfigureLocalizationStore(DataManager& store, const std::filesystem::path& shippedDataDir) {
    store.dataTypesNamespace = "L10nTypes";
    store.dataBaseVersion = kLocalizationDatabaseVersion;
    store.isReadOnly = true;
    // Text look-ups by key scan the table; from memory they cost no query.
    store.enableDataCaching = true;
    store.databaseFile = shippedDataDir / kLocalizationDatabaseFile;
}

void ConfigureMetricsStore(DataManager& store, const std::filesystem::path& playerDataDir) {
    store.dataTypesNamespace = "MetricsTypes";
    store.dataBaseVersion = kMetricsDatabaseVersion;
    store.isReadOnly = false;
    store.enableDataCaching = true;
    store.dataVariablesDeclaration = MetricsVariablesDeclaration();
    store.databaseFile = playerDataDir / kMetricsDatabaseFile;
}
