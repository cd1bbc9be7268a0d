#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <vector>

#include "server/RankIndex.h"
#include "server/Store.h"

namespace platform::sql {
class Connection;
}

namespace server {

// The store in one SQLite file in WAL mode: one writer connection, taken by one call at a time,
// and a pool of reading connections, so a ranking read never waits for a win being written. The
// schema is created and migrated on open; its version is kept in the table "schema_version".
// Each rating's order is also kept in memory, loaded on first use and kept up to date by every
// win, so a player's place costs no count over the table; it assumes that no other process
// records wins in the same file while this one is open.
class SqliteStore final : public Store {
public:
    // The schema version this server writes.
    static constexpr int kSchemaVersion = 3;

    // Opens or creates the file. Throws StoreError when it cannot be opened or was made by a
    // newer server, DamagedStore when it is not a database.
    explicit SqliteStore(const std::filesystem::path& file);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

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
    class ReadLease;
    std::unique_ptr<platform::sql::Connection> OpenConnection() const;
    void Open();
    std::optional<RankIndex::Placed> FindPlace(const PeriodKey& period, std::int32_t playerId);

    // The order of one period's rating; none until first asked for, or after the period named
    // by `key` has ended.
    struct PeriodRanks {
        std::optional<PeriodKey> key;
        RankIndex index;
    };

    std::filesystem::path file_;
    std::mutex writeMutex_;
    std::unique_ptr<platform::sql::Connection> writer_;
    std::mutex poolMutex_;
    std::vector<std::unique_ptr<platform::sql::Connection>> idleReaders_;
    std::atomic<std::uint64_t> ratingsVersion_{0};
    // Taken after writeMutex_ when both are held.
    std::shared_mutex ranksMutex_;
    std::array<PeriodRanks, 4> ranks_;
};

}  // namespace server
