#include "server/Leaderboards.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/json/Writer.h"
#include "server/Periods.h"

namespace server {

namespace json = platform::json;

namespace {

// JSON text as it appears inside the answer's "data" string. Escaping goes character by
// character, so escaped pieces joined are the escaped whole.
std::string Escaped(std::string_view jsonText) {
    std::string quoted;
    json::WriteString(jsonText, quoted);
    return quoted.substr(1, quoted.size() - 2);
}

void AppendNumber(std::int64_t value, std::string& out) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

// One row's object as it appears inside the answer's "data" string, written straight from its
// escaped pieces: building and writing a JSON tree for it cost more than the rest of an answer.
class RowWriter {
public:
    RowWriter()
        : place_(Escaped("{\"id\":")),
          player_(Escaped(",\"user_id\":")),
          name_(Escaped(",\"username\":")),
          level_(Escaped(",\"level\":")),
          wins_(Escaped(",\"wins_single\":")),
          // No game is played over the network.
          quest_(Escaped(",\"wins_net\":0,\"quest\":")),
          points_(Escaped(",\"points\":")),
          avatar_(Escaped(",\"avatar\":")),
          close_(Escaped("}")) {}

    void Append(const RatingRow& row, std::string& out) const {
        // The ratings show "id" as the place; the player's own row is found by "user_id".
        out += place_;
        AppendNumber(row.place, out);
        out += player_;
        AppendNumber(row.playerId, out);
        out += name_;
        std::string quoted;
        json::WriteString(row.name, quoted);
        out += Escaped(quoted);
        out += level_;
        AppendNumber(row.level, out);
        out += wins_;
        AppendNumber(row.wins, out);
        out += quest_;
        // Quests finished: the one in progress does not count yet.
        AppendNumber(row.questId > 0 ? row.questId - 1 : 0, out);
        out += points_;
        AppendNumber(row.points, out);
        out += avatar_;
        AppendNumber(row.avatar, out);
        out += close_;
    }

private:
    std::string place_, player_, name_, level_, wins_, quest_, points_, avatar_, close_;
};

// The answer is {"result":1,"data":"<payload>"} with the payload
// {"action":"getLeaderboards","time_left":N,"day":[...],"week":[...],"month":[...],"total":[...]}.
struct Pieces {
    std::string head =
        "{\"result\":1,\"data\":\"" + Escaped("{\"action\":\"getLeaderboards\",\"time_left\":");
    std::array<std::string, 4> tableOpen;
    std::string comma = Escaped(",");
    std::string tableClose = Escaped("]");
    std::string tail = Escaped("}") + "\"}";
    RowWriter row;
    Pieces() {
        for (std::size_t i = 0; i < kPeriods.size(); ++i) {
            std::string name;
            json::WriteString(PeriodName(kPeriods[i]), name);
            tableOpen[i] = Escaped("," + name + ":[");
        }
    }
};

const Pieces& AnswerPieces() {
    static const Pieces pieces;
    return pieces;
}

}  // namespace

struct Leaderboards::Tables {
    // A requester's own row in each table, as answer text; empty where the requester is listed
    // or has no points.
    using OwnRows = std::array<std::string, 4>;
    struct Table {
        PeriodKey key;
        // The rows' answer text, joined by commas.
        std::string rows;
        std::vector<std::int32_t> players;
    };
    std::uint64_t version = 0;
    // Every period's key stays the same from the start of the day to the next midnight.
    std::int64_t dayStart = 0;
    std::int64_t dayEnd = 0;
    std::array<Table, 4> tables;
    std::size_t bytes = 0;
    // Requesters' own rows, read once for these tables: nothing a row shows changes without
    // changing the store's ratings version too, which makes new tables.
    mutable std::mutex ownMutex;
    mutable std::unordered_map<std::int32_t, std::shared_ptr<const OwnRows>> own;
};

Leaderboards::Leaderboards(Store& store) : store_(store) {}

Leaderboards::~Leaderboards() = default;

std::shared_ptr<const Leaderboards::Tables> Leaderboards::Build(std::uint64_t version,
                                                                std::int64_t now) {
    auto built = std::make_shared<Tables>();
    built->version = version;
    built->dayStart = PeriodOf(Period::Day, now).start;
    built->dayEnd = now + SecondsToEndOfDay(now);
    std::vector<PeriodKey> keys;
    for (Period p : kPeriods)
        keys.push_back(PeriodOf(p, now));
    // All four at one moment: every win of the day is in each of them or in none.
    const auto rankings = store_.Rankings(keys, kRatingRows);
    for (std::size_t i = 0; i < kPeriods.size(); ++i) {
        Tables::Table& table = built->tables[i];
        table.key = keys[i];
        for (const RatingRow& row : rankings[i]) {
            if (!table.rows.empty()) table.rows += AnswerPieces().comma;
            AnswerPieces().row.Append(row, table.rows);
            table.players.push_back(row.playerId);
        }
        built->bytes += table.rows.size();
    }
    return built;
}

std::shared_ptr<const Leaderboards::Tables> Leaderboards::Current(std::int64_t now) {
    // Read before the tables, so that a win committed while they are built makes them stale.
    const std::uint64_t version = store_.RatingsVersion();
    std::lock_guard lock(mutex_);
    // Tables made by another answer since the version was read are as new or newer.
    if (!tables_ || tables_->version < version || now < tables_->dayStart ||
        now >= tables_->dayEnd) {
        tables_ = Build(version, now);
    }
    return tables_;
}

std::shared_ptr<const Leaderboards::Tables::OwnRows> Leaderboards::OwnRowsOf(
    const Tables& tables, std::int32_t playerId) {
    {
        std::lock_guard lock(tables.ownMutex);
        if (const auto it = tables.own.find(playerId); it != tables.own.end()) return it->second;
    }
    // Where the tables do not list the requester, in one read.
    std::vector<PeriodKey> unlisted;
    std::vector<std::size_t> slots;
    for (std::size_t i = 0; i < kPeriods.size(); ++i) {
        const auto& players = tables.tables[i].players;
        if (std::find(players.begin(), players.end(), playerId) != players.end()) continue;
        unlisted.push_back(tables.tables[i].key);
        slots.push_back(i);
    }
    auto rows = std::make_shared<Tables::OwnRows>();
    if (!unlisted.empty()) {
        const auto read = store_.RanksOf(unlisted, playerId);
        for (std::size_t j = 0; j < slots.size(); ++j)
            if (read[j]) AnswerPieces().row.Append(*read[j], (*rows)[slots[j]]);
    }
    std::lock_guard lock(tables.ownMutex);
    // Many requesters between two wins are rare; without a bound a flood of ids would grow it.
    if (tables.own.size() >= kOwnRowsKept) tables.own.clear();
    tables.own.emplace(playerId, rows);
    return rows;
}

std::string Leaderboards::Answer(std::int32_t playerId, std::int64_t now) {
    const std::shared_ptr<const Tables> tables = Current(now);
    const std::shared_ptr<const Tables::OwnRows> own =
        playerId >= 2 ? OwnRowsOf(*tables, playerId) : nullptr;

    const Pieces& p = AnswerPieces();
    std::string body;
    // Room for the tables, the player's own rows and the fixed text around them.
    body.reserve(tables->bytes + 4 * 512 + 256);
    body += p.head;
    body += std::to_string(tables->dayEnd - now);
    for (std::size_t i = 0; i < kPeriods.size(); ++i) {
        const Tables::Table& table = tables->tables[i];
        body += p.tableOpen[i];
        body += table.rows;
        if (own && !(*own)[i].empty()) {
            if (!table.rows.empty()) body += p.comma;
            body += (*own)[i];
        }
        body += p.tableClose;
    }
    body += p.tail;
    return body;
}

}  // namespace server
