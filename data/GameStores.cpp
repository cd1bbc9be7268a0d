#include "data/GameStores.h"

#include <string_view>
#include <variant>

#include "platform/sql/Connection.h"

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
          // 1: the board's point numbers are hidden.
          "point_numbers_off",
          // 1...10 tenths of full loudness; 0 is the default (10 and 5).
          "sound_volume", "music_volume",
          // 1: the strong opponent of the stores before the levels, read as its level when
          // opponent_level is 0; its counts, kept as they were.
          "opponent_strong", "strong_games_1", "strong_wins_1", "strong_games_2", "strong_wins_2",
          // 0: the standard opponent; 1...5: that level of the trained player.
          "opponent_level",
          // 1 once the player has stored a nickname of their own: the sync reports it.
          "nickname_chosen"}) {
        declaration.push_back({name, 0.0f, std::nullopt});
    }
    // Matches and wins against each level, per game type: level_games_<type>_<level>.
    for (const char* counter : {"level_games_", "level_wins_"}) {
        for (int type = 1; type <= 2; ++type) {
            for (int level = 1; level <= 5; ++level) {
                declaration.push_back(
                    {std::string(counter) + std::to_string(type) + "_" + std::to_string(level),
                     0.0f, std::nullopt});
            }
        }
    }
    declaration.push_back({"username", 0.0f, std::string()});
    // The interface language the player chose, by its name; empty follows the device.
    declaration.push_back({"language", 0.0f, std::string()});
    // Every throw counted per face and double, as JSON.
    declaration.push_back({"dice_stats", 0.0f, std::string()});
    // The secret the game server handed out with the id; sent with every later request, never
    // shown.
    declaration.push_back({"token", 0.0f, std::string()});
    // Wins the game server has not answered yet, as JSON, sent again at the next start.
    declaration.push_back({"unsent_wins", 0.0f, std::string()});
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
    store.writeAheadLog = true;
    store.dataVariablesDeclaration = MetricsVariablesDeclaration();
    store.databaseFile = playerDataDir / kMetricsDatabaseFile;
    store.afterSalvage = AgreeWinsAfterSalvage;
}

void AgreeWinsAfterSalvage(platform::sql::Connection& db) {
    // The total and the per-variant counts are written together, so a damaged page that took
    // one of them took the newest wins: the larger count is the one the player earned. Wins
    // missing from the variants go to the variant with the most, as no record says which.
    auto number = [&](std::string_view sql) {
        const auto value = db.QueryValue(sql);
        if (!value) return std::int64_t{0};
        if (const auto* i = std::get_if<std::int64_t>(&*value)) return *i;
        if (const auto* d = std::get_if<double>(&*value)) return static_cast<std::int64_t>(*d);
        return std::int64_t{0};
    };
    const std::int64_t total = number("SELECT coalesce(sum(wins), 0) FROM GameStats");
    const std::int64_t variable = number("SELECT number FROM Variables WHERE name = 'wins'");
    if (variable > total) {
        if (number("SELECT count(*) FROM GameStats") == 0) {
            db.Execute("INSERT INTO GameStats (game_type_id, games, wins) VALUES (1, 0, 0)");
        }
        db.Execute(
            "UPDATE GameStats SET wins = wins + ?, games = max(games, wins + ?) WHERE id = "
            "(SELECT id FROM GameStats ORDER BY wins DESC, id LIMIT 1)",
            {variable - total, variable - total});
    } else if (total > variable) {
        db.Execute("UPDATE Variables SET number = ? WHERE name = 'wins'",
                   {static_cast<double>(total)});
    }
}
