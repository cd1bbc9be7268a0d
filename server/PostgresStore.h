#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/RankIndex.h"
#include "server/Store.h"

namespace server {

// The store in a PostgreSQL database that many server processes, on many machines, may share.
// Each call borrows a connection from a small pool; a connection the database has dropped is
// found and replaced when next borrowed, so the store carries on by itself once the database is
// back, and every call made meanwhile fails with StoreError.
//
// Every win and every change a rating shows takes the next value of one counter row, held until
// commit, so the counter's order is the order in which those changes became visible. Each
// process keeps every rating's order in memory, like SqliteStore, and brings it up to date from
// the rows changed since the counter value it last saw. The counter is also RatingsVersion: each
// change announces its value to every process through the database (LISTEN/NOTIFY), which one
// connection per process waits for, so that a request learns of changes without asking. A
// process sees its own changes from the moment they commit, and those of other processes as
// soon as the database's notice arrives (well under a millisecond on one machine); while the
// listening connection is down, every call reads the counter itself, as it did before.
class PostgresStore final : public Store {
public:
    // The schema version this server writes.
    static constexpr int kSchemaVersion = 3;
    // Connections one process keeps open at most; a call finding all of them busy waits.
    static constexpr std::size_t kMaxConnections = 16;

    // Connects with a libpq connection string ("postgresql://user@host:port/dbname", or
    // "host=... dbname=..."), and creates or migrates the schema. Throws StoreError when the
    // database cannot be reached or was made by a newer server. The connection string is never
    // part of a message, as it may hold a password.
    explicit PostgresStore(std::string connection);
    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

    using Store::CreatePlayer;
    std::int32_t CreatePlayer(std::int64_t now, const std::string& tokenHash) override;
    std::optional<std::string> TokenHashOf(std::int32_t playerId) override;
    bool ClaimToken(std::int32_t playerId, const std::string& tokenHash) override;
    bool PlayerExists(std::int32_t playerId) override;
    std::optional<ProfileSync> SyncProfile(const ProfileReport& report) override;
    bool RecordWin(const WinReport& win, std::span<const PeriodKey> periods) override;
    std::vector<BestResult> BestResults(std::int32_t gameType, std::int32_t limit) override;
    std::vector<std::vector<RatingRow>> Rankings(std::span<const PeriodKey> periods,
                                                 std::int32_t limit) override;
    std::optional<std::int32_t> PlaceOf(const PeriodKey& period, std::int32_t playerId) override;
    std::vector<std::optional<RatingRow>> RanksOf(std::span<const PeriodKey> periods,
                                                  std::int32_t playerId) override;
    std::uint64_t RatingsVersion() override;
    bool QueueDelivery(std::int32_t playerId, const Delivery& delivery, std::int64_t now) override;

private:
    class Connection;
    class Lease;

    std::unique_ptr<Connection> Connect(std::chrono::steady_clock::time_point deadline) const;
    // The places of one player, read with the memory brought up to the counter value `version`
    // (or later).
    std::vector<std::optional<RankIndex::Placed>> FindPlaces(Connection& c, std::int64_t version,
                                                             std::span<const PeriodKey> periods,
                                                             std::int32_t playerId);
    void CatchUp(Connection& c, std::span<const PeriodKey> wanted);
    void Migrate();
    // The listening connection's thread: follows the counter from the database's notices,
    // connecting again whenever the connection is lost, until the store goes.
    void Listen();
    // True when woken to stop; waits for the socket (or -1: nothing) to have input meanwhile.
    bool WaitForWake(std::chrono::milliseconds timeout, int socket);
    // Raises the counter value known to this process to `value`.
    void NoteVersion(std::int64_t value);
    // The counter's value: the one known while the listening connection works, else read.
    std::int64_t CounterNow(Connection& c);

    struct PeriodRanks {
        std::optional<PeriodKey> key;
        RankIndex index;
    };

    std::string connection_;
    std::mutex poolMutex_;
    std::condition_variable poolFreed_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::size_t open_ = 0;
    std::mutex ranksMutex_;
    std::array<PeriodRanks, 4> ranks_;
    // The counter value the memory reflects.
    std::int64_t ranksVersion_ = -1;
    // The highest counter value this process knows to be committed.
    std::atomic<std::int64_t> knownVersion_{-1};
    // Whether the listening connection is up, so that knownVersion_ follows every change.
    std::atomic<bool> listening_{false};
    std::atomic<bool> stopping_{false};
    // Wakes the listening thread to stop.
    int wake_ = -1;
    std::thread listener_;
};

}  // namespace server
