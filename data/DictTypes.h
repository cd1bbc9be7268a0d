#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/DataType.h"

// Game content shipped with the game in the dictionary database; never written by the game.
namespace DictTypes {

// An avatar picture a player can have; ids run from 1 without gaps.
class avatars : public DataType {
public:
    // Picture name in the avatars sprite folder.
    std::optional<std::string> pic;

    static constexpr const char* kTableName = "avatars";
    static void DescribeFields(platform::sql::FieldList<avatars>& f) {
        f.Add("id", &avatars::id).Add("pic", &avatars::pic);
    }
};

// A checker set; ids run from 1 without gaps.
class chips : public DataType {
public:
    // Picture name in the chips sprite folder.
    std::optional<std::string> name;

    static constexpr const char* kTableName = "chips";
    static void DescribeFields(platform::sql::FieldList<chips>& f) {
        f.Add("id", &chips::id).Add("name", &chips::name);
    }
};

class quests : public DataType {
public:
    std::int32_t quest_type = 0;
    std::int32_t game_type = 0;
    std::int32_t games_number = 0;
    std::optional<std::string> bones_list;
    std::int32_t start_points = 0;
    std::optional<std::string> desc;

    static constexpr const char* kTableName = "quests";
    static void DescribeFields(platform::sql::FieldList<quests>& f) {
        f.Add("id", &quests::id)
            .Add("quest_type", &quests::quest_type)
            .Add("game_type", &quests::game_type)
            .Add("games_number", &quests::games_number)
            .Add("bones_list", &quests::bones_list)
            .Add("start_points", &quests::start_points)
            .Add("desc", &quests::desc);
    }
};

// The level ladder: level `id` is reached at `wins` total wins; wins rise with the id.
class levels : public DataType {
public:
    std::int32_t wins = 0;

    static constexpr const char* kTableName = "levels";
    static void DescribeFields(platform::sql::FieldList<levels>& f) {
        f.Add("id", &levels::id).Add("wins", &levels::wins);
    }
};

// Three opponent names (field1..3) with their avatar pictures (field4..6, in the same order).
class bot_groups : public DataType {
public:
    std::optional<std::string> field1;
    std::optional<std::string> field2;
    std::optional<std::string> field3;
    std::optional<std::string> field4;
    std::optional<std::string> field5;
    std::optional<std::string> field6;
    std::optional<std::string> field7;

    static constexpr const char* kTableName = "bot_groups";
    static void DescribeFields(platform::sql::FieldList<bot_groups>& f) {
        f.Add("id", &bot_groups::id)
            .Add("field1", &bot_groups::field1)
            .Add("field2", &bot_groups::field2)
            .Add("field3", &bot_groups::field3)
            .Add("field4", &bot_groups::field4)
            .Add("field5", &bot_groups::field5)
            .Add("field6", &bot_groups::field6)
            .Add("field7", &bot_groups::field7);
    }
};

}  // namespace DictTypes
