/*
 * Plays the game's side of the conversation: registers players, reports their state and wins, then
 * reads names, places, deliveries and ratings back out of the answers. Most steps go through the
 * request handlers, so a test sees what a client would; QueueDelivery and ExecuteRaw go around
 * them to set up a waiting grant, a deleted player or an older database. Time is moved by setting
 * the fixture's `now`, a player is vouched for by its entry in `tokens`, and Open() stands for a
 * restart on the same data. The macro at the end runs every test against both stores.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/ActionsFixture.h"

namespace json = platform::json;

namespace {

// Collects one numeric member of each row, in row order, so that a whole ranking can be compared
// at once. The table must be an array whose rows all have the member, as both lookups are
// dereferenced directly.
std::vector<std::int32_t> Column(const json::Node& table, const char* member) {
    std::vector<std::int32_t> values;
    for (const json::Node& row : *table.AsArray())
        values.push_back(row.Find(member)->AsInt());
    return values;
}

// The last id handed out has to outlive its row: with player 4 deleted the highest id left is 3,
// and counting on from that would give 4 a second time.
TEST_P(StoreActionsTest, RegistrationHandsOutIdsFromTwoAndNeverTheSameTwice) {
    EXPECT_EQ(Register(), 2);
    EXPECT_EQ(Register(), 3);
    EXPECT_EQ(Register(), 4);
    // Even when the newest player is gone and the server restarts, 4 stays used.
    ExecuteRaw("DELETE FROM players WHERE id = 4");
    Open();
    EXPECT_EQ(Register(), 5);
    EXPECT_EQ(Payload({{"action", "registerUser"}}).Find("action")->Value(), "registerUser");
}

TEST_P(StoreActionsTest, UserDataStoresTheReportAndAnswersTheUsernameAsName) {
    const std::int32_t id = Register();
    json::Node answer = Payload(Sync(id, "Ann"));
    EXPECT_EQ(answer.Find("action")->Value(), "getUserData");
    ASSERT_TRUE(answer.Find("user_data"));
    EXPECT_EQ(answer.Find("user_data")->Find("name")->Value(), "Ann");
    EXPECT_EQ(answer.Find("user_data")->Find("is_authorized")->AsInt(), 1);
    EXPECT_EQ(answer.Find("position")->AsInt(), 0) << "no points, no place";
    EXPECT_FALSE(answer.Find("delivery"));

    // Without a username, or with the empty one of a player who has not chosen any, the stored
    // one stays; the reported profile shows in the ratings.
    EXPECT_EQ(Payload(Sync(id)).Find("user_data")->Find("name")->Value(), "Ann");
    Fields unnamed = Sync(id);
    unnamed.emplace_back("username", "");
    EXPECT_EQ(Payload(unnamed).Find("user_data")->Find("name")->Value(), "Ann");
    // A player enters the ratings with the first points, so the win has to come before the row can
    // be read.
    Payload(Win(id, 1, "95.5", 30, 4));
    // Copied, not referenced: the tree that Leaderboards returns is gone at the end of this
    // statement.
    const json::Node row = (*Leaderboards(id).Find("total")->AsArray())[0];
    EXPECT_EQ(row.Find("username")->Value(), "Ann");
    EXPECT_EQ(row.Find("level")->AsInt(), 3);
    EXPECT_EQ(row.Find("avatar")->AsInt(), 7);
    EXPECT_EQ(row.Find("quest")->AsInt(), 3) << "quest 4 in progress: three finished";
    EXPECT_EQ(Payload(Sync(id)).Find("position")->AsInt(), 1);
}

TEST_P(StoreActionsTest, APlayerWithoutANicknameIsCalledAsTheGameCallsThem) {
    const std::int32_t id = Register();
    const std::string own = "Player_" + std::to_string(id);
    const auto shownName = [&](Fields sync) {
        return Payload(std::move(sync)).Find("user_data")->Find("name")->Value();
    };
    EXPECT_EQ(shownName(Sync(id)), own);
    // The game's text for "no name heard yet" is not a name to keep.
    EXPECT_EQ(shownName(Sync(id, "-=Nickname=-")), own);
    // The ratings must show the same default name that the sync answers with.
    Payload(Win(id, 1, "95.5", 30, 4));
    EXPECT_EQ((*Leaderboards(id).Find("total")->AsArray())[0].Find("username")->Value(), own);

    // A database from before new players were named gets its unnamed players named once.
    ExecuteRaw(
        "UPDATE players SET name = '-=Nickname=-'; DROP INDEX wins_once; ALTER TABLE wins DROP "
        "COLUMN win_id; ALTER TABLE players DROP COLUMN token_hash; UPDATE schema_version SET "
        "version = 1");
    // The SQL above takes the data back to schema version 1. The index goes before the win_id
    // column, as SQLite does not drop a column that an index still uses. Reopening then finds the
    // old version and upgrades it.
    Open();
    EXPECT_EQ(shownName(Sync(id)), own);
    // A chosen name replaces the default one; the placeholders sent next must leave it in place.
    EXPECT_EQ(shownName(Sync(id, "Ann")), "Ann");
    // Nor is the game's placeholder, whatever id it names.
    for (const char* placeholder : {"Player_0", "Player_77", "Player_1E+07"})
        EXPECT_EQ(shownName(Sync(id, placeholder)), "Ann") << placeholder;
}

TEST_P(StoreActionsTest, LevelsAndAvatarsTheGameShipsShowInTheRatings) {
    // 0: a profile without either yet, as an older game reports it.
    const std::pair<const char*, const char*> shown[] = {{"0", "0"}, {"1", "1"}, {"40", "48"}};
    for (const auto& [level, avatar] : shown) {
        const std::int32_t id = Register();
        Fields sync = Sync(id);
        // Overwritten in place, because a form that names a field twice is refused.
        for (auto& [name, value] : sync) {
            if (name == "level") value = level;
            if (name == "avatar") value = avatar;
        }
        Payload(sync);
        Payload(Win(id, 1, "95.5", 30, 4));
        // Without this flag a player missing from the table would pass, since the loop below would
        // then compare nothing.
        bool listed = false;
        // Held in a variable because the loop walks an array inside it; a temporary here would be
        // destroyed before the first row is read.
        const json::Node boards = Leaderboards(id);
        for (const json::Node& row : *boards.Find("total")->AsArray()) {
            // Players from the earlier rounds are listed too.
            if (row.Find("user_id")->AsInt() != id) continue;
            listed = true;
            EXPECT_EQ(row.Find("level")->Value(), level);
            EXPECT_EQ(row.Find("avatar")->Value(), avatar);
        }
        EXPECT_TRUE(listed) << level;
    }
}

TEST_P(StoreActionsTest, SqlInANicknameIsStoredAsText) {
    const std::int32_t id = Register();
    const std::string name = "x'); DROP TABLE players;--";
    EXPECT_EQ(Payload(Sync(id, name)).Find("user_data")->Find("name")->Value(), name);
    // Had the name run as SQL, the players table would be gone and this registration would fail.
    EXPECT_EQ(Register(), id + 1);
}

TEST_P(StoreActionsTest, AGrantIsDeliveredOnceMergedWithTheOthersWaiting) {
    const std::int32_t id = Register();
    ASSERT_TRUE(store->QueueDelivery(id, {5, 3}, now));
    ASSERT_TRUE(store->QueueDelivery(id, {0, 2}, now));
    // This test registers one player, so the next id is still free.
    EXPECT_FALSE(store->QueueDelivery(id + 1, {1, 1}, now)) << "not registered";

    const json::Node first = Payload(Sync(id));
    ASSERT_TRUE(first.Find("delivery"));
    // The two grants arrive as one: the keys add up, 3 + 2 = 5, and the second grant's level of 0
    // leaves the 5 of the first.
    EXPECT_EQ(first.Find("delivery")->Find("level")->AsInt(), 5);
    EXPECT_EQ(first.Find("delivery")->Find("keys")->AsInt(), 5);
    EXPECT_EQ(first.Find("delivery")->Find("skill_type")->AsInt(), 0);
    EXPECT_EQ(first.Find("delivery")->Find("skill_count")->AsInt(), 0);
    EXPECT_FALSE(Payload(Sync(id)).Find("delivery"));
}

// Syncs that change nothing are answered without a write; those that find a grant waiting
// must still take it, each grant by one of them only, however many run at once.
TEST_P(StoreActionsTest, SyncsOfOnePlayerAtOnceTakeEachGrantOnce) {
    const std::int32_t id = Register();
    // Stores the name and profile first, so that the syncs in the threads repeat what is already
    // known and have nothing of their own to write.
    Payload(Sync(id, "Ann"));
    constexpr int kGrants = 40;
    constexpr int kSyncers = 6;
    std::atomic<int> granted{0};
    std::atomic<int> taken{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int i = 0; i < kGrants; ++i) {
            if (!store->QueueDelivery(id, {i % 4 == 0 ? 7 : 0, 1}, now)) ++failed;
            // Counted even when queueing failed, or the syncers would wait for a total that is
            // never reached.
            ++granted;
        }
    });
    for (int t = 0; t < kSyncers; ++t) {
        threads.emplace_back([&] {
            // Until every grant is queued, and a few more after it.
            for (int after = 0; after < 5; after += granted.load() == kGrants) {
                const server::Answer a = Send(Sync(id));
                const auto outer = json::Parse(a.body);
                const auto payload = outer && outer->Find("data")
                                         ? json::Parse(outer->Find("data")->Value())
                                         : std::nullopt;
                // Failures are counted and the total is checked after the join; a syncer that gets
                // a bad answer stops while the others carry on.
                if (a.status != 200 || !payload) {
                    ++failed;
                    return;
                }
                if (const json::Node* d = payload->Find("delivery"))
                    taken += d->Find("keys")->AsInt();
                if (payload->Find("user_data")->Find("name")->Value() != "Ann") ++failed;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failed.load(), 0);
    // Every grant carries one key, so the keys taken count the grants: more than 40 means one was
    // handed over twice, fewer that one was lost.
    EXPECT_EQ(taken.load(), kGrants) << "a grant was handed over twice or never";
    EXPECT_FALSE(Payload(Sync(id)).Find("delivery"));
}

TEST_P(StoreActionsTest, RatingsRankByPointsThenWinsThenWhoGotThereFirst) {
    // The wins below earn 10 points plus the checkers left, which is the last argument: 0 gives
    // 10, 10 gives 20 and 15 gives 25. That leaves a, b and d level at 20, to be parted by the
    // later rules.
    const std::int32_t a = Register(), b = Register(), c = Register(), d = Register();
    Payload(Win(a, 1, "100", 40, 0));  // 10
    Payload(Win(a, 2, "100", 40, 0));  // 20 in two wins
    now += 60;
    Payload(Win(b, 1, "100", 40, 10));  // 20 in one win
    Payload(Win(c, 1, "100", 40, 15));  // 25
    now += 60;
    Payload(Win(d, 1, "100", 40, 10));  // 20 in one win, later than b

    const json::Node boards = Leaderboards(b);
    EXPECT_EQ(boards.Find("action")->Value(), "getLeaderboards");
    // The clock starts at noon, 12 hours before the day's table ends, and has been moved on by 60
    // seconds twice.
    EXPECT_EQ(boards.Find("time_left")->AsInt(), 12 * 3600 - 120);
    for (const char* period : {"day", "week", "month", "total"}) {
        const json::Node* table = boards.Find(period);
        ASSERT_TRUE(table && table->IsArray()) << period;
        // In a row "id" is the place and "user_id" the player.
        EXPECT_EQ(Column(*table, "id"), (std::vector<std::int32_t>{1, 2, 3, 4})) << period;
        // c leads with 25. Of the three with 20, a has two wins, and b reached the score a minute
        // before d.
        EXPECT_EQ(Column(*table, "user_id"), (std::vector<std::int32_t>{c, a, b, d})) << period;
        EXPECT_EQ(Column(*table, "points"), (std::vector<std::int32_t>{25, 20, 20, 20}));
        EXPECT_EQ(Column(*table, "wins_single"), (std::vector<std::int32_t>{1, 2, 1, 1}));
    }
    EXPECT_EQ(Payload(Sync(b)).Find("position")->AsInt(), 3);
}

TEST_P(StoreActionsTest, OnlyTheTokenHandedOutAtRegistrationWritesToItsPlayer) {
    const std::int32_t id = Register(), other = Register();
    EXPECT_EQ(tokens[id].size(), 32u);
    EXPECT_NE(tokens[id], tokens[other]);
    // Takes out the token the fixture put in and adds the given one, if there is one, so a request
    // differs from a valid one in its token alone.
    const auto withToken = [](Fields f, std::optional<std::string> token) {
        std::erase_if(f, [](const auto& field) { return field.first == "token"; });
        if (token) f.emplace_back("token", *token);
        return f;
    };
    struct Case {
        const char* what;
        std::optional<std::string> token;
    };
    // The last case drops the first character of the player's own token and appends a 0, which
    // keeps the length at 32.
    for (const Case& c : {Case{"no token", std::nullopt}, Case{"an empty token", ""},
                          Case{"another player's token", tokens[other]},
                          Case{"a token one letter off", tokens[id].substr(1) + "0"}}) {
        for (Fields write : {Sync(id, "Mallory"), Win(id, 1, "100", 7, 15)}) {
            const server::Answer answer = Send(withToken(write, c.token));
            EXPECT_EQ(answer.status, 403) << c.what << ": " << answer.body;
            EXPECT_EQ(answer.refusal, "wrong token") << c.what;
        }
    }
    EXPECT_EQ(Leaderboards(0).Find("total")->Count(), 0u) << "no forged win counted";
    EXPECT_EQ(Payload(Sync(id)).Find("user_data")->Find("name")->Value(),
              "Player_" + std::to_string(id))
        << "no forged name kept";
    // The same win with the right token counts in full, 10 + 15, so the refused attempts left
    // nothing behind.
    EXPECT_EQ(Payload(Win(id, 1, "100", 7, 15)).Find("points")->AsInt(), 25);

    // A player registered before tokens is given one at its next sync, and needs it from then.
    ExecuteRaw("UPDATE players SET token_hash = NULL WHERE id = " + std::to_string(other));
    // The fixture forgets its copy as well, because the server no longer holds a hash that it
    // could match.
    tokens.erase(other);
    const json::Node claimed = Payload(Sync(other));
    ASSERT_TRUE(claimed.Find("token"));
    EXPECT_EQ(Send(withToken(Sync(other), std::nullopt)).status, 403);
    EXPECT_EQ(Send(withToken(Sync(other), claimed.Find("token")->Value())).status, 200);
    EXPECT_FALSE(Payload(Sync(other)).Find("token")) << "handed out once";
}

TEST_P(StoreActionsTest, AWinSentAgainUnderItsIdIsCountedOnce) {
    const std::int32_t id = Register();
    const auto winNamed = [&](const char* winId) {
        Fields f = Win(id, 1, "120", 30, 5);
        f.emplace_back("win_id", winId);
        return f;
    };
    // A repeat is answered with the same 15 points as the first, so a game that missed an answer
    // can simply send again.
    for (const char* winId : {"a1", "a1", "b2", "a1"})
        EXPECT_EQ(Payload(winNamed(winId)).Find("points")->AsInt(), 15) << winId;
    // A game that names no win is counted every time, as before.
    Payload(Win(id, 1, "120", 30, 5));
    const json::Node row = (*Leaderboards(id).Find("total")->AsArray())[0];
    // a1 and b2 count once each and the unnamed win once: three wins of 15 points.
    EXPECT_EQ(row.Find("wins_single")->AsInt(), 3);
    EXPECT_EQ(row.Find("points")->AsInt(), 45);
}

TEST_P(StoreActionsTest, EveryRowHasWhatTheRatingsReadAsNumbersButTheName) {
    const std::int32_t id = Register();
    Payload(Win(id, 1, "80", 20, 3));
    const json::Node row = (*Leaderboards(id).Find("day")->AsArray())[0];
    std::vector<std::string> names;
    for (const json::Member& m : *row.AsObject()) {
        names.push_back(m.name);
        EXPECT_EQ(m.value.IsString(), m.name == "username") << m.name;
    }
    // Compared as a list, so the order of the members is fixed along with their names.
    EXPECT_EQ(names, (std::vector<std::string>{"id", "user_id", "username", "level", "wins_single",
                                               "wins_net", "quest", "points", "avatar"}));
}

TEST_P(StoreActionsTest, PeriodTablesEmptyWhenTheirPeriodEnds) {
    const std::int32_t id = Register();
    Payload(Win(id, 1, "80", 20, 3));
    struct Step {
        std::int64_t at;
        std::size_t day, week, month, total;
    };
    // Thursday, the next Monday, the first of June.
    for (const Step& s : {Step{kWednesdayNoon + 22 * 3600, 0, 1, 1, 1},
                          Step{1716163200, 0, 0, 1, 1}, Step{1717200000, 0, 0, 0, 1}}) {
        // Nothing is sent between the steps, so a win must drop out by the clock alone. The last
        // two times are midnights, the first second of the new period, when the old one must
        // already be empty.
        now = s.at;
        const json::Node boards = Leaderboards(id);
        EXPECT_EQ(boards.Find("day")->Count(), s.day) << s.at;
        EXPECT_EQ(boards.Find("week")->Count(), s.week) << s.at;
        EXPECT_EQ(boards.Find("month")->Count(), s.month) << s.at;
        EXPECT_EQ(boards.Find("total")->Count(), s.total) << s.at;
    }
}

TEST_P(StoreActionsTest, APlayerBelowTheShownPlacesFollowsWithTheirPlace) {
    std::int32_t last = 0;
    for (int i = 0; i < server::kRatingRows + 5; ++i) {
        last = Register();
        // Fewer checkers left for every later player, so the last one ranks last.
        Payload(Win(last, 1, "60", 20, i < 15 ? 15 - i : 0));
        // From the sixteenth player on all have 0 checkers left and tie at 10 points; the later
        // time is what puts each behind the one before.
        now += 1;
    }
    const json::Node boards = Leaderboards(last);
    const json::Node* total = boards.Find("total");
    // The shown places plus one row for the player who asks, whose "id" is the true place and not
    // the position in this table.
    ASSERT_EQ(total->Count(), static_cast<std::size_t>(server::kRatingRows) + 1);
    const json::Node& own = total->AsArray()->back();
    EXPECT_EQ(own.Find("user_id")->AsInt(), last);
    EXPECT_EQ(own.Find("id")->AsInt(), server::kRatingRows + 5);
    // Id 0 belongs to no player, so no extra row follows.
    EXPECT_EQ(Leaderboards(0).Find("total")->Count(),
              static_cast<std::size_t>(server::kRatingRows));
}

TEST_P(StoreActionsTest, BestResultsAreTheSevenWithFewestDiceThenShortestTime) {
    const std::int32_t a = Register(), b = Register();
    Payload(Sync(a, "Ann"));
    Payload(Sync(b, "Bob"));
    struct Result {
        std::int32_t player;
        const char* time;
        int dice;
    };
    // Sent out of order, nine results for seven places: those with 70 and 80 dice fall off,
    // although 80 has the shortest time. At 40 dice 200 s beats 300 s, and at 45 dice 120 s beats
    // 150 s. A player may hold several places, and "90,9", with a decimal comma, reads back as 90.
    for (const Result& r : {Result{a, "300", 40}, Result{b, "200", 40}, Result{a, "500", 25},
                            Result{b, "90,9", 60}, Result{a, "100", 50}, Result{b, "150", 45},
                            Result{a, "120", 45}, Result{b, "999", 70}, Result{a, "20", 80}}) {
        Payload(Win(r.player, 1, r.time, r.dice, 2));
    }
    // With 15 dice it would come first if the game types were mixed.
    Payload(Win(b, 2, "5", 15, 2));  // the other game type

    const json::Node rows =
        Payload({{"action", "getBestResults"}, {"id", "0"}, {"game_type", "1"}});
    ASSERT_EQ(rows.Count(), 7u);
    EXPECT_EQ(Column(rows, "position"), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Column(rows, "dice_drops"), (std::vector<std::int32_t>{25, 40, 40, 45, 45, 50, 60}));
    EXPECT_EQ(Column(rows, "time"), (std::vector<std::int32_t>{500, 200, 300, 120, 150, 100, 90}));
    EXPECT_EQ(Column(rows, "id"), (std::vector<std::int32_t>{a, b, a, a, b, a, b}));
    const json::Node& first = (*rows.AsArray())[0];
    EXPECT_EQ(first.Find("name")->Value(), "Ann");
    EXPECT_EQ(first.Find("chips_left")->AsInt(), 2);
}

BG_INSTANTIATE_FOR_BOTH_STORES(StoreActionsTest);

}  // namespace
