#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/DataType.h"

// The player's own data in metrics.bytes, created and migrated by the game.
namespace MetricsTypes {

// Settings carried over from older data; only read.
class var_settings : public DataType {
public:
    std::optional<std::string> name;
    std::optional<std::string> value;

    static constexpr const char* kTableName = "var_settings";
    static void DescribeFields(platform::sql::FieldList<var_settings>& f) {
        f.Add("id", &var_settings::id)
            .Add("name", &var_settings::name)
            .Add("value", &var_settings::value);
    }
};

// An avatar the player owns.
class avatars : public DataType {
public:
    // Id of the avatar in the dictionary table `avatars`.
    std::int32_t dict_avatar_id = 0;

    static constexpr const char* kTableName = "avatars";
    static void DescribeFields(platform::sql::FieldList<avatars>& f) {
        f.Add("id", &avatars::id).Add("dict_avatar_id", &avatars::dict_avatar_id);
    }
};

// A checker set the player owns.
class chips : public DataType {
public:
    // Id of the set in the dictionary table `chips`.
    std::int32_t dict_chip_id = 0;

    static constexpr const char* kTableName = "chips";
    static void DescribeFields(platform::sql::FieldList<chips>& f) {
        f.Add("id", &chips::id).Add("dict_chip_id", &chips::dict_chip_id);
    }
};

// An unfinished game, at most one per game type.
class SavedGames : public DataType {
public:
    std::int32_t game_type = 0;
    std::optional<std::string> game_data;

    static constexpr const char* kTableName = "SavedGames";
    static void DescribeFields(platform::sql::FieldList<SavedGames>& f) {
        f.Add("id", &SavedGames::id)
            .Add("game_type", &SavedGames::game_type)
            .Add("game_data", &SavedGames::game_data);
    }
};

// A match as it was played, newest 500 kept; written with the saved game at every round's end.
class MatchRecords : public DataType {
public:
    // Names the match across the writes of its rounds.
    std::optional<std::string> uid;
    // Local time the match started, "YYYY-MM-DD HH:MM".
    std::optional<std::string> started;
    std::int32_t game_type = 0;
    std::optional<std::string> opponent;
    // 0 while it is played, 1 the player won, 2 the computer won, 3 left unfinished.
    std::int32_t result = 0;
    std::int32_t turns = 0;
    // The record's own text (one line of JSON).
    std::optional<std::string> record;
    // The analysis of the player's decisions, once made.
    std::optional<std::string> analysis;

    static constexpr const char* kTableName = "MatchRecords";
    static void DescribeFields(platform::sql::FieldList<MatchRecords>& f) {
        f.Add("id", &MatchRecords::id)
            .Add("uid", &MatchRecords::uid)
            .Add("started", &MatchRecords::started)
            .Add("game_type", &MatchRecords::game_type)
            .Add("opponent", &MatchRecords::opponent)
            .Add("result", &MatchRecords::result)
            .Add("turns", &MatchRecords::turns)
            .Add("record", &MatchRecords::record)
            .Add("analysis", &MatchRecords::analysis);
    }
};

// Counters per game type.
class GameStats : public DataType {
public:
    std::int32_t game_type_id = 0;
    std::int32_t games = 0;
    std::int32_t wins = 0;

    static constexpr const char* kTableName = "GameStats";
    static void DescribeFields(platform::sql::FieldList<GameStats>& f) {
        f.Add("id", &GameStats::id)
            .Add("game_type_id", &GameStats::game_type_id)
            .Add("games", &GameStats::games)
            .Add("wins", &GameStats::wins);
    }
};

}  // namespace MetricsTypes
