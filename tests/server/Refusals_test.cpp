#include <gtest/gtest.h>

#include <string>

#include "platform/sql/Connection.h"
#include "tests/server/ActionsFixture.h"

namespace {

// What a request may change, read straight from the file.
std::string Snapshot(const std::filesystem::path& db) {
    platform::sql::Connection raw(db, platform::sql::OpenMode::ReadOnly);
    const auto v = raw.QueryValue(
        "SELECT (SELECT COUNT(*) FROM players) || ',' || (SELECT group_concat(name || ':' || "
        "level || ':' || avatar || ':' || keys || ':' || quest_id) FROM players) || ',' || "
        "(SELECT COUNT(*) FROM wins) || ',' || (SELECT COUNT(*) FROM period_scores) || ',' || "
        "(SELECT COUNT(*) FROM deliveries WHERE delivered_at IS NULL)");
    return std::get<std::string>(*v);
}

struct Refusal {
    const char* what;
    // Field to set (replacing it if there) or, with a null value, to leave out.
    const char* field;
    std::optional<std::string> value;
    // The request it changes: "sync", "win", "best", "boards" or "none" (no action).
    const char* base = "sync";
};

class Refusals : public ActionsTest, public testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, AnswerBadRequestAndStoreNothing) {
    const Refusal& r = GetParam();
    const std::int32_t id = Register();
    ASSERT_TRUE(store->QueueDelivery(id, {1, 1}, now));
    const std::string before = Snapshot(dir.path() / "server.db");

    const std::string base = r.base;
    Fields fields = base == "win" ? Win(id, 1, "95.5", 30, 4)
                    : base == "best"
                        ? Fields{{"action", "getBestResults"}, {"id", "2"}, {"game_type", "1"}}
                    : base == "boards" ? Fields{{"action", "getLeaderboards"}, {"id", "2"}}
                    : base == "none"   ? Fields{{"id", "2"}}
                                       : Sync(id);
    bool replaced = false;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it->first != r.field) continue;
        if (r.value) {
            it->second = *r.value;
        } else {
            fields.erase(it);
        }
        replaced = true;
        break;
    }
    if (!replaced && r.value) fields.emplace_back(r.field, *r.value);

    const server::Answer answer = Send(fields);
    EXPECT_EQ(answer.status, 400) << answer.body;
    EXPECT_FALSE(answer.refusal.empty());
    const auto outer = platform::json::Parse(answer.body);
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->Find("result")->AsInt(), 0);
    EXPECT_EQ(Snapshot(dir.path() / "server.db"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, Refusals,
    testing::Values(
        Refusal{"no action", "action", std::nullopt, "none"},
        Refusal{"unknown action", "action", "dropTables"},
        Refusal{"missing id", "id", std::nullopt}, Refusal{"id not a number", "id", "2abc"},
        Refusal{"SQL as id", "id", "2 OR 1=1"}, Refusal{"id 1", "id", "1"},
        Refusal{"unregistered id", "id", "999"}, Refusal{"missing avatar", "avatar", std::nullopt},
        Refusal{"negative keys", "keys", "-5"}, Refusal{"level as float", "level", "3.5"},
        Refusal{"level above the ladder", "level", "41"},
        Refusal{"avatar not shipped", "avatar", "49"}, Refusal{"negative avatar", "avatar", "-1"},
        Refusal{"missing quest", "quest_id", std::nullopt},
        Refusal{"check_games not a flag", "check_games", "maybe"},
        Refusal{"control in version", "version", "0.1\n"},
        Refusal{"long platform", "platform", std::string(100, 'p')},
        Refusal{"10 KB nickname", "username", std::string(10 * 1024, 'n')},
        Refusal{"newline in nickname", "username", "Ann\nLee"},
        Refusal{"control in nickname", "username", "Ann\x01"},
        Refusal{"not UTF-8", "username", "Ann\xFF"}, Refusal{"blank nickname", "username", "  "},
        Refusal{"win of an unregistered id", "id", "999", "win"},
        Refusal{"game type 3", "game_type", "3", "win"},
        Refusal{"SQL as game type", "game_type", "1; DROP TABLE wins", "win"},
        Refusal{"exponent time", "game_time", "1e5", "win"},
        Refusal{"negative time", "game_time", "-3", "win"},
        Refusal{"missing time", "game_time", std::nullopt, "win"},
        Refusal{"16 checkers left", "game_chips", "16", "win"},
        Refusal{"no dice thrown", "game_dices", "0", "win"},
        Refusal{"fewer throws than any match", "game_dices", "6", "win"},
        Refusal{"no time at all", "game_time", "0", "win"},
        Refusal{"faster than the throws", "game_time", "5.9", "win"},
        Refusal{"win id with a quote", "win_id", "w'1", "win"},
        Refusal{"win id too long", "win_id", std::string(65, 'w'), "win"},
        Refusal{"best of game type 0", "game_type", "0", "best"},
        Refusal{"SQL as rating id", "id", "1; DROP TABLE players", "boards"},
        Refusal{"rating without id", "id", std::nullopt, "boards"}),
    [](const testing::TestParamInfo<Refusal>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(*c) ? *c : '_';
        return name;
    });

}  // namespace
