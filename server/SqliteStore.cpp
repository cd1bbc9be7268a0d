/*
 * Keeps players, wins, period scores and deliveries in one SQLite file in WAL mode. Changes go
 * through the one connection writer_ under writeMutex_, while most reads borrow a query-only
 * connection through ReadLease and so do not wait for the writer. A player's place comes from a
 * rank index in memory, which FindPlace loads from the database and RecordWin keeps current after
 * its commit. Where both locks are needed, writeMutex_ is taken before ranksMutex_; the other
 * order could deadlock. ratingsVersion_ rises after a commit, so whoever sees the new number also
 * finds the new rows.
 */
#include "server/SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "platform/sql/Connection.h"
#include "server/Migrations.h"

namespace server {

namespace sql = platform::sql;

namespace {

// The first step of the schema, in this dialect; the later ones are shared with the other
// store (server/Migrations.h). Never edit a shipped step.
constexpr std::string_view kCreateTables = R"sql(
CREATE TABLE players (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL DEFAULT '-=Nickname=-',
    avatar INTEGER NOT NULL DEFAULT 0,
    level INTEGER NOT NULL DEFAULT 0,
    keys INTEGER NOT NULL DEFAULT 0,
    quest_id INTEGER NOT NULL DEFAULT 0,
    game_version TEXT NOT NULL DEFAULT '',
    platform TEXT NOT NULL DEFAULT '',
    version TEXT NOT NULL DEFAULT '',
    registered_at INTEGER NOT NULL,
    last_seen_at INTEGER NOT NULL
);
-- Ids below 2 mean "not registered" to the game, so the first player gets 2.
INSERT INTO sqlite_sequence (name, seq) VALUES ('players', 1);

CREATE TABLE wins (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    player_id INTEGER NOT NULL REFERENCES players (id),
    game_type INTEGER NOT NULL,
    game_time REAL NOT NULL,
    dice_drops INTEGER NOT NULL,
    chips_left INTEGER NOT NULL,
    points INTEGER NOT NULL,
    won_at INTEGER NOT NULL
);
CREATE INDEX wins_best ON wins (game_type, dice_drops, game_time, id);

-- One row per player and period, kept up to date by every win, so a rating is an index walk.
CREATE TABLE period_scores (
    period TEXT NOT NULL,
    period_start INTEGER NOT NULL,
    player_id INTEGER NOT NULL REFERENCES players (id),
    points INTEGER NOT NULL,
    wins INTEGER NOT NULL,
    last_win_at INTEGER NOT NULL,
    PRIMARY KEY (period, period_start, player_id)
) WITHOUT ROWID;
CREATE INDEX period_rank
    ON period_scores (period, period_start, points DESC, wins DESC, last_win_at, player_id);

CREATE TABLE deliveries (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    player_id INTEGER NOT NULL REFERENCES players (id),
    level INTEGER NOT NULL,
    keys INTEGER NOT NULL,
    queued_at INTEGER NOT NULL,
    delivered_at INTEGER
);
CREATE INDEX deliveries_pending ON deliveries (player_id) WHERE delivered_at IS NULL;
)sql";
// Entry v takes a database from version v to v + 1. The assertion stops the build when a step is
// added without raising kSchemaVersion, or the other way round.
constexpr auto kMigrations = SchemaSteps(kCreateTables);
static_assert(kMigrations.size() == SqliteStore::kSchemaVersion);

// How long a statement waits for a lock held by another connection, perhaps of another process,
// before it fails as busy.
constexpr int kBusyTimeoutMs = 5000;

// What a rating row shows of a player besides the score.
struct ShownRow : sql::Record {
    std::string name;
    std::int32_t level = 0;
    std::int32_t avatar = 0;
    std::int32_t quest_id = 0;
    static constexpr const char* kTableName = "players";
    static void DescribeFields(sql::FieldList<ShownRow>& f) {
        f.Add("name", &ShownRow::name)
            .Add("level", &ShownRow::level)
            .Add("avatar", &ShownRow::avatar)
            .Add("quest_id", &ShownRow::quest_id);
    }
    // SyncProfile raises ratingsVersion_ when this is false, so a further player field shown in
    // the ratings has to be compared here too, or a change to it would go unnoticed.
    bool SameAs(const ShownRow& o) const {
        return name == o.name && level == o.level && avatar == o.avatar && quest_id == o.quest_id;
    }
};

// Everything a sync writes, and whether a grant waits.
struct SyncedRow : sql::Record {
    std::string name;
    std::int32_t avatar = 0;
    std::int32_t keys = 0;
    std::int32_t level = 0;
    std::int32_t quest_id = 0;
    std::string game_version;
    std::string platform;
    std::string version;
    std::int64_t last_seen_at = 0;
    // No column of players: the query computes it with EXISTS, 1 when an undelivered grant waits
    // and 0 otherwise.
    std::int32_t waiting = 0;
    static constexpr const char* kTableName = "players";
    static void DescribeFields(sql::FieldList<SyncedRow>& f) {
        f.Add("name", &SyncedRow::name)
            .Add("avatar", &SyncedRow::avatar)
            .Add("keys", &SyncedRow::keys)
            .Add("level", &SyncedRow::level)
            .Add("quest_id", &SyncedRow::quest_id)
            .Add("game_version", &SyncedRow::game_version)
            .Add("platform", &SyncedRow::platform)
            .Add("version", &SyncedRow::version)
            .Add("last_seen_at", &SyncedRow::last_seen_at)
            .Add("waiting", &SyncedRow::waiting);
    }
    // Whether writing the report would change nothing and hand nothing over.
    bool Holds(const ProfileReport& r) const {
        // The time counts too. A report stored with now = 1000 and sent again with 1000 needs no
        // write, but the same report with 1001 does, as last_seen_at has to move. A waiting grant
        // also forces the write, since handing it over marks it delivered. A report without a name
        // matches whatever name is stored.
        return (!r.name || *r.name == name) && avatar == r.avatar && keys == r.keys &&
               level == r.level && quest_id == r.questId && game_version == r.gameVersion &&
               platform == r.platform && version == r.version && last_seen_at == r.now &&
               waiting == 0;
    }
};

// One undelivered grant as SyncProfile reads it; a level of 0 leaves the player's level alone.
struct DeliveryRow : sql::Record {
    std::int32_t level = 0;
    std::int32_t keys = 0;
    static constexpr const char* kTableName = "deliveries";
    static void DescribeFields(sql::FieldList<DeliveryRow>& f) {
        f.Add("level", &DeliveryRow::level).Add("keys", &DeliveryRow::keys);
    }
};

struct BestRow : sql::Record {
    std::int32_t player_id = 0;
    std::string name;
    std::int32_t chips_left = 0;
    std::int32_t dice_drops = 0;
    double game_time = 0;
    static constexpr const char* kTableName = "wins";
    static void DescribeFields(sql::FieldList<BestRow>& f) {
        f.Add("player_id", &BestRow::player_id)
            .Add("name", &BestRow::name)
            .Add("chips_left", &BestRow::chips_left)
            .Add("dice_drops", &BestRow::dice_drops)
            .Add("game_time", &BestRow::game_time);
    }
};

// A line of a rating table, the score joined with what is shown of its player. The place is not
// among the selected columns: Rankings numbers the rows itself.
struct ScoreRow : sql::Record {
    std::int32_t place = 0;
    std::int32_t player_id = 0;
    std::string name;
    std::int32_t level = 0;
    std::int32_t avatar = 0;
    std::int32_t quest_id = 0;
    std::int32_t wins = 0;
    std::int32_t points = 0;
    static constexpr const char* kTableName = "period_scores";
    static void DescribeFields(sql::FieldList<ScoreRow>& f) {
        f.Add("place", &ScoreRow::place)
            .Add("player_id", &ScoreRow::player_id)
            .Add("name", &ScoreRow::name)
            .Add("level", &ScoreRow::level)
            .Add("avatar", &ScoreRow::avatar)
            .Add("quest_id", &ScoreRow::quest_id)
            .Add("wins", &ScoreRow::wins)
            .Add("points", &ScoreRow::points);
    }
    RatingRow ToRating() const {
        return {place, player_id, name, level, avatar, quest_id, wins, points};
    }
};

// A score without the player's details, which is all the rank index needs. It serves both to load
// a whole period and to take back the new totals of a single win.
struct ScoreKeyRow : sql::Record {
    std::int32_t player_id = 0;
    std::int32_t points = 0;
    std::int32_t wins = 0;
    std::int64_t last_win_at = 0;
    static constexpr const char* kTableName = "period_scores";
    static void DescribeFields(sql::FieldList<ScoreKeyRow>& f) {
        f.Add("player_id", &ScoreKeyRow::player_id)
            .Add("points", &ScoreKeyRow::points)
            .Add("wins", &ScoreKeyRow::wins)
            .Add("last_win_at", &ScoreKeyRow::last_win_at);
    }
    Score ToScore() const { return {player_id, points, wins, last_win_at}; }
};

// Period's values run from 0 without gaps, so Day is slot 0 and Total slot 3. Each kind of period
// has one slot, which holds one day, week or month at a time.
std::size_t Slot(Period period) {
    return static_cast<std::size_t>(period);
}

// The aliases s and p must match those in the query this is put into.
constexpr std::string_view kScoreColumns =
    "s.player_id, p.name, p.level, p.avatar, p.quest_id, s.wins, s.points";

// This text is part of the stored key of period_scores: if PeriodName gave another name for a
// period, rows already written would no longer be found.
std::string PeriodText(const PeriodKey& key) {
    return std::string(PeriodName(key.period));
}

// Runs `work`, turning SQLite's failures into the store's own.
template <typename F>
auto Guarded(F&& work) -> decltype(work()) {
    // By the time the handler runs, the locals of `work` are gone, so an open transaction has been
    // rolled back and the locks and leases taken there have been given back.
    try {
        return work();
    } catch (const sql::Error& e) {
        throw StoreError(std::string("Game server database: ") + e.what());
    }
}

// BEGIN IMMEDIATE takes the write lock at once, so a write never fails half-way on a lock that
// a reader upgraded first; rolled back when left without Commit.
class WriteTransaction {
public:
    explicit WriteTransaction(sql::Connection& c) : c_(c) { c_.Execute("BEGIN IMMEDIATE"); }
    ~WriteTransaction() {
        // After Commit, or after an error on which SQLite rolled back by itself, no transaction is
        // open and a ROLLBACK would be an error of its own.
        if (!c_.InTransaction()) return;
        // This may run while another exception is on its way out; a second one leaving the
        // destructor would end the process.
        try {
            c_.Rollback();
        } catch (const sql::Error&) {
            // SQLite has already undone what it could.
        }
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    void Commit() { c_.Commit(); }

private:
    sql::Connection& c_;
};

// A read on a pooled reader that sees one snapshot throughout; ended when left without Commit,
// so that the reader goes back to the pool outside any transaction.
class ReadTransaction {
public:
    // A plain BEGIN takes no lock yet: the snapshot is fixed by the first read after it, and the
    // reads that follow see that same state whatever the writer commits meanwhile.
    explicit ReadTransaction(sql::Connection& c) : c_(c) { c_.Execute("BEGIN"); }
    ~ReadTransaction() {
        if (!c_.InTransaction()) return;
        try {
            c_.Rollback();
        } catch (const sql::Error&) {
            // Nothing was written; the snapshot ends with the connection's next statement.
        }
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
    void Commit() { c_.Commit(); }

private:
    sql::Connection& c_;
};

// A missing row and a value that is no integer both give 0, which Migrate takes as a database with
// no step applied.
std::int64_t Integer(const std::optional<sql::Value>& v) {
    if (!v) return 0;
    if (const auto* n = std::get_if<std::int64_t>(&*v)) return *n;
    return 0;
}

// The steps and the version number share one transaction, so a step that fails leaves the file at
// the version it had. A second process opening the same file waits at BEGIN IMMEDIATE and then
// reads the version already raised.
void Migrate(sql::Connection& c) {
    WriteTransaction t(c);
    c.Execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    const auto stored = c.QueryValue("SELECT version FROM schema_version");
    // The steps below change the version with UPDATE, which needs a row to be there.
    if (!stored) c.Execute("INSERT INTO schema_version (version) VALUES (0)");
    const std::int64_t version = Integer(stored);
    if (version > SqliteStore::kSchemaVersion || version < 0) {
        throw StoreError("Game server database " + c.file().string() + " has schema version " +
                         std::to_string(version) + "; this server knows up to " +
                         std::to_string(SqliteStore::kSchemaVersion) + ". Use a newer server.");
    }
    // A new file starts at 0 and runs every step; a file at version 1 starts with kMigrations[1]
    // and is then marked 2. When the version is already current the loop does nothing.
    for (auto v = static_cast<std::size_t>(version); v < std::size(kMigrations); ++v) {
        c.ExecuteScript(std::string(kMigrations[v]));
        c.Execute("UPDATE schema_version SET version = ?", {static_cast<std::int64_t>(v + 1)});
    }
    t.Commit();
}

}  // namespace

// A reading connection borrowed from the pool and given back when the lease ends.
class SqliteStore::ReadLease {
public:
    // Takes the connection given back last, or opens another when none is idle, so a reader never
    // waits for a lease to end. Opening happens after poolMutex_ is released, so that it does not
    // hold up other leases.
    explicit ReadLease(SqliteStore& store) : store_(store) {
        {
            std::lock_guard lock(store_.poolMutex_);
            if (!store_.idleReaders_.empty()) {
                connection_ = std::move(store_.idleReaders_.back());
                store_.idleReaders_.pop_back();
            }
        }
        if (!connection_) {
            connection_ = store_.OpenConnection();
            // A statement that writes fails on this connection, so no change can slip past
            // writeMutex_ and the rank index.
            connection_->Execute("PRAGMA query_only = ON");
        }
    }
    // A ReadTransaction must be declared after its lease: it is then destroyed first, and the
    // connection is back outside any transaction before another thread can borrow it.
    ~ReadLease() {
        std::lock_guard lock(store_.poolMutex_);
        store_.idleReaders_.push_back(std::move(connection_));
    }
    ReadLease(const ReadLease&) = delete;
    ReadLease& operator=(const ReadLease&) = delete;
    sql::Connection& operator*() const { return *connection_; }
    sql::Connection* operator->() const { return connection_.get(); }

private:
    SqliteStore& store_;
    std::unique_ptr<sql::Connection> connection_;
};

std::unique_ptr<sql::Connection> SqliteStore::OpenConnection() const {
    auto c = std::make_unique<sql::Connection>(file_);
    // The busy timeout and the foreign key setting belong to the connection and not to the file,
    // and SQLite leaves foreign keys unchecked by default, so the writer and each reader need
    // both.
    sqlite3_busy_timeout(c->handle(), kBusyTimeoutMs);
    c->Execute("PRAGMA foreign_keys = ON");
    return c;
}

SqliteStore::SqliteStore(const std::filesystem::path& file) : file_(file) {
    try {
        Open();
    } catch (const sql::Error& e) {
        // These two codes say that the file itself is no usable database, which the caller can
        // tell from other failures by the exception's type. That is why opening does not go
        // through Guarded, which would make them a plain StoreError.
        if (e.primaryCode() == SQLITE_NOTADB || e.primaryCode() == SQLITE_CORRUPT)
            throw DamagedStore(std::string("Game server database: ") + e.what());
        throw StoreError(std::string("Game server database: ") + e.what());
    }
}

void SqliteStore::Open() {
    {
        writer_ = OpenConnection();
        // SQLite answers with the mode now in force and may keep the old one without an error, so
        // the answer has to be compared. Without WAL, readers and the writer would block each
        // other.
        const auto mode = writer_->QueryValue("PRAGMA journal_mode = WAL");
        const auto* text = mode ? std::get_if<std::string>(&*mode) : nullptr;
        if (!text || *text != "wal") {
            throw StoreError("Game server database " + file_.string() +
                             " cannot use write-ahead logging; it must be a file on a local disk.");
        }
        // In WAL mode NORMAL never corrupts; a power cut can lose only the last moments.
        writer_->Execute("PRAGMA synchronous = NORMAL");
        // No lease can exist before the constructor is done, so each reader is opened on a file
        // that already has the current schema.
        Migrate(*writer_);
    }
}

SqliteStore::~SqliteStore() = default;

std::int32_t SqliteStore::CreatePlayer(std::int64_t now, const std::string& tokenHash) {
    return Guarded([&] {
        std::lock_guard lock(writeMutex_);
        WriteTransaction t(*writer_);
        // An empty hash is stored as NULL, the state in which ClaimToken may still set one.
        writer_->Execute(
            "INSERT INTO players (registered_at, last_seen_at, token_hash) VALUES (?, ?, ?)",
            {now, now, tokenHash.empty() ? sql::Value{} : sql::Value{tokenHash}});
        // SQLite keeps this number per connection. It is this player's id because writeMutex_
        // keeps other inserts off writer_ until the function ends.
        const sqlite3_int64 id = sqlite3_last_insert_rowid(writer_->handle());
        // SQLite counts ids in 64 bits but the interface has 32. Throwing before Commit takes the
        // inserted row back.
        if (id > std::numeric_limits<std::int32_t>::max()) {
            throw StoreError("Game server database: player ids are exhausted.");
        }
        // The name a player has until they choose one, the same the game gives itself.
        writer_->Execute("UPDATE players SET name = 'Player_' || id WHERE id = ?",
                         {std::int64_t{id}});
        t.Commit();
        return static_cast<std::int32_t>(id);
    });
}

std::optional<std::string> SqliteStore::TokenHashOf(std::int32_t playerId) {
    return Guarded([&]() -> std::optional<std::string> {
        ReadLease reader(*this);
        // Keeps two cases apart: no row means there is no such player and gives nullopt, while a
        // player without a token gives an empty string.
        const auto row = reader->QueryValue(
            "SELECT coalesce(token_hash, '') FROM players WHERE id = ?", {std::int64_t{playerId}});
        if (!row) return std::nullopt;
        const auto* text = std::get_if<std::string>(&*row);
        return text ? *text : std::string();
    });
}

bool SqliteStore::ClaimToken(std::int32_t playerId, const std::string& tokenHash) {
    return Guarded([&] {
        std::lock_guard lock(writeMutex_);
        // The test for NULL and the write are one statement, so of two claims for a player the
        // first wins and the second changes no row. An unknown id changes none either, and also
        // gives false.
        writer_->Execute("UPDATE players SET token_hash = ? WHERE id = ? AND token_hash IS NULL",
                         {tokenHash, std::int64_t{playerId}});
        return writer_->Changes() > 0;
    });
}

bool SqliteStore::PlayerExists(std::int32_t playerId) {
    return Guarded([&] {
        ReadLease reader(*this);
        return reader->QueryValue("SELECT 1 FROM players WHERE id = ?", {std::int64_t{playerId}})
            .has_value();
    });
}

std::optional<ProfileSync> SqliteStore::SyncProfile(const ProfileReport& r) {
    return Guarded([&]() -> std::optional<ProfileSync> {
        {
            // A game sends the same report again and again within a second: when writing it
            // would change nothing, a reader answers and the one writer is left to the writes.
            ReadLease reader(*this);
            const auto stored = reader->QueryFirst<SyncedRow>(
                "SELECT name, avatar, keys, level, quest_id, game_version, platform, version, "
                "last_seen_at, EXISTS (SELECT 1 FROM deliveries WHERE player_id = p.id AND "
                "delivered_at IS NULL) AS waiting FROM players p WHERE id = ?",
                {std::int64_t{r.playerId}});
            // An unknown player is turned away here without taking the write lock.
            if (!stored) return std::nullopt;
            if (stored->Holds(r)) return ProfileSync{stored->name, std::nullopt};
        }
        std::lock_guard lock(writeMutex_);
        WriteTransaction t(*writer_);
        const std::int64_t player{r.playerId};
        // Read again, because another sync may have committed between the reader's answer and the
        // write lock. The comparison at the end has to be with the very row this transaction
        // replaces.
        const auto before = writer_->QueryFirst<ShownRow>(
            "SELECT name, level, avatar, quest_id FROM players WHERE id = ?", {player});
        if (!before) return std::nullopt;
        // NULL when the report has no name; COALESCE in the update then keeps the stored one.
        const sql::Value name = r.name ? sql::Value{*r.name} : sql::Value{};
        writer_->Execute(
            "UPDATE players SET avatar = ?, keys = ?, level = ?, quest_id = ?, game_version = ?, "
            "platform = ?, version = ?, last_seen_at = ?, name = COALESCE(?, name) WHERE id = ?",
            {std::int64_t{r.avatar}, std::int64_t{r.keys}, std::int64_t{r.level},
             std::int64_t{r.questId}, r.gameVersion, r.platform, r.version, r.now, name, player});
        // Built from the values just written instead of being read back, so it has to follow the
        // UPDATE, including its rule for a missing name.
        ShownRow after;
        after.name = r.name.value_or(before->name);
        after.level = r.level;
        after.avatar = r.avatar;
        after.quest_id = r.questId;

        ProfileSync sync;
        sync.name = after.name;
        const auto pending = writer_->Query<DeliveryRow>(
            "SELECT level, keys FROM deliveries WHERE player_id = ? AND delivered_at IS NULL "
            "ORDER BY id",
            {std::int64_t{r.playerId}});
        // Several waiting grants go out as one. Level 5 with 10 keys, then level 0 with 3, then
        // level 2 with 0 give level 2 and 13 keys: the last level above 0 counts, and the keys add
        // up.
        if (!pending.empty()) {
            Delivery merged;
            std::int64_t keys = 0;
            for (const DeliveryRow& d : pending) {
                // A later grant of a level replaces an earlier one, as the game applies it.
                if (d.level > 0) merged.level = d.level;
                keys += d.keys;
            }
            // The sum is kept in 64 bits and capped here: two grants of 2,000,000,000 keys give
            // 2,147,483,647 instead of overflowing.
            merged.keys = static_cast<std::int32_t>(
                std::min<std::int64_t>(keys, std::numeric_limits<std::int32_t>::max()));
            sync.delivery = merged;
            // Marks exactly the rows read above, as the write lock lets no new grant in between.
            // If the commit fails they stay pending; once it succeeds they are not handed out
            // again.
            writer_->Execute(
                "UPDATE deliveries SET delivered_at = ? WHERE player_id = ? AND "
                "delivered_at IS NULL",
                {r.now, std::int64_t{r.playerId}});
        }
        t.Commit();
        // A change of keys, versions or last_seen_at alone does not count, as no rating shows
        // them.
        if (!after.SameAs(*before)) ++ratingsVersion_;
        return sync;
    });
}

bool SqliteStore::RecordWin(const WinReport& w, std::span<const PeriodKey> periods) {
    return Guarded([&] {
        std::lock_guard lock(writeMutex_);
        WriteTransaction t(*writer_);
        const std::int64_t player{w.playerId};
        if (!writer_->QueryValue("SELECT 1 FROM players WHERE id = ?", {player})) return false;
        // NULL for a win without an id: SQLite's unique constraints treat NULLs as different from
        // each other, so such wins are not taken for repeats of one another.
        const sql::Value winId = w.winId.empty() ? sql::Value{} : sql::Value{w.winId};
        writer_->Execute(
            "INSERT INTO wins (player_id, game_type, game_time, dice_drops, chips_left, points, "
            "won_at, win_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING",
            {player, std::int64_t{w.gameType}, w.gameTime, std::int64_t{w.diceDrops},
             std::int64_t{w.chipsLeft}, std::int64_t{w.points}, w.wonAt, winId});
        // The win conflicts with one already stored, so it is a repeat: the caller gets the same
        // true as the first time, but no points are added again. Leaving without Commit loses
        // nothing, since nothing was written.
        if (writer_->Changes() == 0) return true;
        // scores[i] belongs to periods[i]. They are held back until after the commit, so that a
        // failed transaction cannot leave the rank index ahead of the database.
        std::vector<Score> scores;
        for (const PeriodKey& key : periods) {
            const std::string period = PeriodText(key);
            // The first win of a period inserts a row with 1 win; later ones add to it. A row with
            // 40 points and 2 wins becomes 55 and 3 after a win of 15 points. RETURNING gives the
            // new totals, so they need no second query.
            const auto updated = writer_->Query<ScoreKeyRow>(
                "INSERT INTO period_scores (period, period_start, player_id, points, wins, "
                "last_win_at) VALUES (?, ?, ?, ?, 1, ?) "
                "ON CONFLICT (period, period_start, player_id) DO UPDATE SET "
                "points = points + excluded.points, wins = wins + 1, "
                "last_win_at = excluded.last_win_at "
                "RETURNING player_id, points, wins, last_win_at",
                {period, key.start, player, std::int64_t{w.points}, w.wonAt});
            scores.push_back(updated.at(0).ToScore());
            // Scores of periods that have ended are never shown again.
            if (key.period != Period::Total) {
                // Clears the ended periods of every player, not just the winner's: the first win
                // on a new day removes the rows of earlier days. The total has one start that does
                // not move, so it has nothing to clear.
                writer_->Execute("DELETE FROM period_scores WHERE period = ? AND period_start < ?",
                                 {period, key.start});
            }
        }
        t.Commit();
        {
            // writeMutex_ is still held, so FindPlace cannot be loading a slot between the commit
            // and this update, which would count the win in neither or apply it out of order.
            std::unique_lock ranksLock(ranksMutex_);
            for (std::size_t i = 0; i < periods.size(); ++i) {
                PeriodRanks& ranks = ranks_[Slot(periods[i].period)];
                if (ranks.key == periods[i]) {
                    ranks.index.Set(scores[i]);
                } else {
                    // Another period, which this win may just have ended: loaded again when
                    // next asked for.
                    ranks = {};
                }
            }
        }
        // Comes after the index is updated, so that a caller who sees the new number also gets the
        // new places.
        ++ratingsVersion_;
        return true;
    });
}

std::vector<BestResult> SqliteStore::BestResults(std::int32_t gameType, std::int32_t limit) {
    return Guarded([&] {
        ReadLease reader(*this);
        // Fewest dice drops first, then the shortest time, then the earlier record. The order is
        // that of the index wins_best, so SQLite can stop at the limit without sorting. A player
        // with several good wins appears several times.
        const auto rows = reader->Query<BestRow>(
            "SELECT w.player_id, p.name, w.chips_left, w.dice_drops, w.game_time FROM wins w "
            "JOIN players p ON p.id = w.player_id WHERE w.game_type = ? "
            "ORDER BY w.dice_drops, w.game_time, w.id LIMIT ?",
            {std::int64_t{gameType}, std::int64_t{limit}});
        std::vector<BestResult> results;
        results.reserve(rows.size());
        for (const BestRow& r : rows) {
            results.push_back({r.player_id, r.name, r.chips_left, r.dice_drops, r.game_time});
        }
        return results;
    });
}

std::vector<std::vector<RatingRow>> SqliteStore::Rankings(std::span<const PeriodKey> periods,
                                                          std::int32_t limit) {
    return Guarded([&] {
        ReadLease reader(*this);
        // One read transaction: its snapshot holds for every table.
        ReadTransaction t(*reader);
        std::vector<std::vector<RatingRow>> rankings;
        for (const PeriodKey& period : periods) {
            // The order has to agree with RanksBefore, or a player's place in this table would
            // differ from the one PlaceOf gives. It is also the order of the index period_rank,
            // which spares a sort.
            const auto rows = reader->Query<ScoreRow>(
                std::string("SELECT ") + std::string(kScoreColumns) +
                    " FROM period_scores s JOIN players p ON p.id = s.player_id "
                    "WHERE s.period = ? AND s.period_start = ? "
                    "ORDER BY s.points DESC, s.wins DESC, s.last_win_at, s.player_id LIMIT ?",
                {PeriodText(period), period.start, std::int64_t{limit}});
            // Added even when the period has no scores, so that entry i of the answer belongs to
            // periods[i].
            std::vector<RatingRow>& ranking = rankings.emplace_back();
            ranking.reserve(rows.size());
            for (const ScoreRow& r : rows) {
                ranking.push_back(r.ToRating());
                // The size after adding the row is its place: 1 for the first.
                ranking.back().place = static_cast<std::int32_t>(ranking.size());
            }
        }
        t.Commit();
        return rankings;
    });
}

std::optional<RankIndex::Placed> SqliteStore::FindPlace(const PeriodKey& period,
                                                        std::int32_t playerId) {
    {
        // The usual case: the period is loaded, and many threads may search it at once. The shared
        // lock ends with this block, before writeMutex_ is taken, which keeps to the order of the
        // locks.
        std::shared_lock ranksLock(ranksMutex_);
        const PeriodRanks& ranks = ranks_[Slot(period.period)];
        if (ranks.key == period) return ranks.index.Find(playerId);
    }
    // Read under the write lock, so that no win falls between the read and the index taking
    // over from it.
    std::lock_guard lock(writeMutex_);
    std::unique_lock ranksLock(ranksMutex_);
    PeriodRanks& ranks = ranks_[Slot(period.period)];
    // Tested again, as another thread may have loaded the period while this one waited for the
    // locks.
    if (ranks.key != period) {
        const auto rows = writer_->Query<ScoreKeyRow>(
            "SELECT player_id, points, wins, last_win_at FROM period_scores "
            "WHERE period = ? AND period_start = ?",
            {PeriodText(period), period.start});
        std::vector<Score> scores;
        scores.reserve(rows.size());
        for (const ScoreKeyRow& r : rows)
            scores.push_back(r.ToScore());
        ranks.index = RankIndex(std::move(scores));
        // Set after the index is in place: if the query throws, the slot still holds its former
        // period with the matching scores. Loading replaces that period, so asking for yesterday's
        // places drops today's until they are next needed.
        ranks.key = period;
    }
    return ranks.index.Find(playerId);
}

std::optional<std::int32_t> SqliteStore::PlaceOf(const PeriodKey& period, std::int32_t playerId) {
    return Guarded([&]() -> std::optional<std::int32_t> {
        const auto placed = FindPlace(period, playerId);
        if (!placed) return std::nullopt;
        return placed->place;
    });
}

std::vector<std::optional<RatingRow>> SqliteStore::RanksOf(std::span<const PeriodKey> periods,
                                                           std::int32_t playerId) {
    return Guarded([&] {
        std::vector<std::optional<RankIndex::Placed>> places;
        places.reserve(periods.size());
        for (const PeriodKey& key : periods)
            places.push_back(FindPlace(key, playerId));
        std::vector<std::optional<RatingRow>> rows(periods.size());
        // Without a score in any period there is nothing to show, and the player's row need not be
        // read.
        if (std::none_of(places.begin(), places.end(), [](const auto& p) { return p.has_value(); }))
            return rows;
        ReadLease reader(*this);
        // The index knows ids and scores only. Name, level, avatar and quest are the same in every
        // period, so one read serves them all.
        const auto shown = reader->QueryFirst<ShownRow>(
            "SELECT name, level, avatar, quest_id FROM players WHERE id = ?",
            {std::int64_t{playerId}});
        if (!shown) return rows;
        for (std::size_t i = 0; i < places.size(); ++i) {
            // The entry stays empty, so that rows[i] still answers for periods[i].
            if (!places[i]) continue;
            rows[i] = RatingRow{
                places[i]->place, playerId,        shown->name,           shown->level,
                shown->avatar,    shown->quest_id, places[i]->score.wins, places[i]->score.points};
        }
        return rows;
    });
}

std::uint64_t SqliteStore::RatingsVersion() {
    return ratingsVersion_.load();
}

bool SqliteStore::QueueDelivery(std::int32_t playerId, const Delivery& d, std::int64_t now) {
    return Guarded([&] {
        std::lock_guard lock(writeMutex_);
        WriteTransaction t(*writer_);
        const std::int64_t player{playerId};
        // Asked first so that an unknown player gives false; the insert alone would fail on the
        // foreign key and end as a StoreError.
        if (!writer_->QueryValue("SELECT 1 FROM players WHERE id = ?", {player})) return false;
        // delivered_at is left NULL, which marks the grant as waiting until the player's next
        // SyncProfile collects it.
        writer_->Execute(
            "INSERT INTO deliveries (player_id, level, keys, queued_at) VALUES (?, ?, ?, ?)",
            {player, std::int64_t{d.level}, std::int64_t{d.keys}, now});
        t.Commit();
        return true;
    });
}

}  // namespace server
