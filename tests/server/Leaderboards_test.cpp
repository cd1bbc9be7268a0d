#include "server/Leaderboards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/json/Node.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"
#include "tests/server/ActionsFixture.h"

namespace json = platform::json;

namespace {

// The answer built straight from the store, row by row, the way it was built before the tables
// were kept.
std::string FreshAnswer(server::Store& store, std::int32_t playerId, std::int64_t now) {
    const auto rowJson = [](const server::RatingRow& row) {
        json::Node r = json::Node::MakeObject();
        r.Add("id", json::Node::Number(row.place));
        r.Add("user_id", json::Node::Number(row.playerId));
        r.Add("username", json::Node(row.name));
        r.Add("level", json::Node::Number(row.level));
        r.Add("wins_single", json::Node::Number(row.wins));
        r.Add("wins_net", json::Node::Number(0));
        r.Add("quest", json::Node::Number(row.questId > 0 ? row.questId - 1 : 0));
        r.Add("points", json::Node::Number(row.points));
        r.Add("avatar", json::Node::Number(row.avatar));
        return r;
    };
    json::Node payload = json::Node::MakeObject();
    payload.Add("action", json::Node("getLeaderboards"));
    payload.Add("time_left", json::Node::Number(server::SecondsToEndOfDay(now)));
    for (server::Period p : server::kPeriods) {
        const server::PeriodKey key = server::PeriodOf(p, now);
        json::Node table = json::Node::MakeArray();
        bool listed = false;
        for (const server::RatingRow& row : store.Ranking(key, server::kRatingRows)) {
            listed = listed || row.playerId == playerId;
            table.Add(rowJson(row));
        }
        if (!listed && playerId >= 2) {
            if (const auto own = store.RankOf(key, playerId)) table.Add(rowJson(*own));
        }
        payload.Add(std::string(server::PeriodName(p)), std::move(table));
    }
    return server::WrapAnswer(1, json::Write(payload));
}

// Where two answers part, with a little of each, as a whole answer is too long to read.
std::string Difference(const std::string& kept, const std::string& fresh) {
    std::size_t at = 0;
    while (at < kept.size() && at < fresh.size() && kept[at] == fresh[at])
        ++at;
    const std::size_t from = at < 40 ? 0 : at - 40;
    return "differ at byte " + std::to_string(at) + ": kept ..." + kept.substr(from, 120) +
           "\nfresh ..." + fresh.substr(from, 120);
}

class LeaderboardsTest : public StoreActionsTest {
protected:
    // Every requester sees the answer the store gives at this moment.
    void ExpectFresh(const std::vector<std::int32_t>& requesters, const std::string& when) {
        for (std::int32_t id : requesters) {
            const server::Answer kept =
                Send({{"action", "getLeaderboards"}, {"id", std::to_string(id)}});
            const std::string fresh = FreshAnswer(*store, id, now);
            EXPECT_TRUE(kept.body == fresh)
                << when << ", player " << id << ": " << Difference(kept.body, fresh);
        }
    }
};

TEST_P(LeaderboardsTest, KeptTablesAnswerAsTheStoreAfterEveryWinAndEveryPeriodsEnd) {
    // More players than rows, so that the last ones follow as their own rows.
    std::vector<std::int32_t> players;
    for (int i = 0; i < server::kRatingRows + 3; ++i) {
        players.push_back(Register());
        Payload(Win(players.back(), 1, "60", 20, i < 15 ? 15 - i : 0));
        now += 1;
    }
    Payload(Sync(players[0], "Ann \"the\" \\ first"));
    const std::int32_t last = players.back();
    const std::vector<std::int32_t> requesters = {0, players[0], players[50], last};
    ExpectFresh(requesters, "before any step");

    // A minute later, Thursday, the next Monday, the first of June: each after the previous
    // answers were kept.
    for (const std::int64_t at : {kWednesdayNoon + 600, kWednesdayNoon + 22 * 3600,
                                  std::int64_t{1716163200}, std::int64_t{1717200000}}) {
        const bool newDay = at != kWednesdayNoon + 600;
        now = at;
        if (newDay) {
            EXPECT_EQ(Leaderboards(players[0]).Find("day")->Count(), 0u) << at;
        }
        ExpectFresh(requesters, "at " + std::to_string(at));
        // The last player climbs to the top with three wins; each shows in the very next answer.
        for (int w = 0; w < 3; ++w) {
            Payload(Win(last, 2, "50", 20, 15));
            ExpectFresh(requesters, "after win " + std::to_string(w) + " at " + std::to_string(at));
        }
        EXPECT_EQ((*Leaderboards(0).Find("day")->AsArray())[0].Find("user_id")->AsInt(), last);
    }
}

TEST_P(LeaderboardsTest, ANewNameOrLevelOfAListedPlayerShowsInTheNextAnswer) {
    const std::int32_t id = Register();
    Payload(Sync(id, "Ann"));
    Payload(Win(id, 1, "60", 20, 3));
    ExpectFresh({id}, "before");
    Payload(Sync(id, "Bea"));
    ExpectFresh({id}, "renamed");
    Fields levelUp = Sync(id);
    levelUp[4].second = "9";
    Payload(levelUp);
    ExpectFresh({id}, "level 9");
    EXPECT_EQ((*Leaderboards(0).Find("total")->AsArray())[0].Find("level")->AsInt(), 9);
}

// Answers made while wins are recorded each show one moment of the ratings: every win of the
// day is in all four tables at once, so a table made before a win beside one made after it
// would show.
TEST_P(LeaderboardsTest, AnswersDuringWinsShowWholeTablesOfOneMoment) {
    constexpr int kWinners = 24;
    std::vector<std::int32_t> players;
    for (int i = 0; i < kWinners; ++i)
        players.push_back(Register());
    std::atomic<bool> done{false};
    std::atomic<int> reading{0};
    std::vector<std::string> faults;
    std::mutex faultsMutex;
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&] {
            std::size_t seen = 0;
            // Nobody's own row, which is read for the requester after the tables.
            const std::int32_t requester = 0;
            const auto fault = [&](const std::string& what) {
                std::lock_guard lock(faultsMutex);
                faults.push_back(what);
            };
            ++reading;
            // Until the writer is done, and once more after it.
            for (bool last = false; !last;) {
                last = done.load();
                const server::Answer a =
                    Send({{"action", "getLeaderboards"}, {"id", std::to_string(requester)}});
                const auto outer = json::Parse(a.body);
                const auto payload = outer && outer->Find("data")
                                         ? json::Parse(outer->Find("data")->Value())
                                         : std::nullopt;
                if (a.status != 200 || !payload) return fault("no answer: " + a.body);
                std::vector<std::vector<std::int32_t>> winners;
                for (server::Period p : server::kPeriods) {
                    const json::Node* table = payload->Find(std::string(server::PeriodName(p)));
                    if (!table || !table->IsArray()) return fault("no table");
                    std::vector<std::int32_t> ids;
                    std::int32_t place = 0, points = 1 << 30;
                    for (const json::Node& row : *table->AsArray()) {
                        if (row.Find("id")->AsInt() != ++place ||
                            row.Find("points")->AsInt() > points)
                            fault("out of order in " + std::string(server::PeriodName(p)));
                        points = row.Find("points")->AsInt();
                        ids.push_back(row.Find("user_id")->AsInt());
                    }
                    std::sort(ids.begin(), ids.end());
                    winners.push_back(std::move(ids));
                }
                for (const auto& w : winners)
                    if (w != winners.front()) return fault("tables of two moments in one answer");
                // This server's own answers never go back to an earlier moment.
                if (winners.front().size() < seen) return fault("an earlier moment came back");
                seen = winners.front().size();
                if (last && seen != static_cast<std::size_t>(kWinners))
                    fault("the last win is missing after the writer was done");
            }
        });
    }
    // The wins start once every reader is reading.
    while (reading.load() < static_cast<int>(readers.size()))
        std::this_thread::yield();
    for (int i = 0; i < kWinners; ++i)
        Payload(Win(players[static_cast<std::size_t>(i)], 1, "60", 20, i % 16));
    done = true;
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(faults, std::vector<std::string>{});
}

BG_INSTANTIATE_FOR_BOTH_STORES(LeaderboardsTest);

}  // namespace
