#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/Periods.h"

namespace server {

// What the game reports about its player at every start.
struct ProfileReport {
    std::int32_t playerId = 0;
    std::int32_t avatar = 0;
    std::int32_t keys = 0;
    std::int32_t level = 0;
    std::int32_t questId = 0;
    std::string gameVersion;
    std::string platform;
    std::string version;
    // The nickname the player chose; none keeps the stored one.
    std::optional<std::string> name;
    std::int64_t now = 0;
};

// Keys and a level granted to a player, handed over at the player's next sync.
struct Delivery {
    std::int32_t level = 0;
    std::int32_t keys = 0;
    friend bool operator==(const Delivery&, const Delivery&) = default;
};

struct ProfileSync {
    std::string name;
    // Every grant that was waiting, merged; taken from the store by the same write.
    std::optional<Delivery> delivery;
};

struct WinReport {
    std::int32_t playerId = 0;
    std::int32_t gameType = 0;
    double gameTime = 0;
    std::int32_t diceDrops = 0;
    std::int32_t chipsLeft = 0;
    std::int32_t points = 0;
    std::int64_t wonAt = 0;
    // The game's own name for the win, so that a win sent again is counted once; empty from a
    // game that names none.
    std::string winId;
};

struct BestResult {
    std::int32_t playerId = 0;
    std::string name;
    std::int32_t chipsLeft = 0;
    std::int32_t diceDrops = 0;
    double gameTime = 0;
};

struct RatingRow {
    // 1 for the leader; places are unique (ties broken by wins, then by who got there first,
    // then by the lower id).
    std::int32_t place = 0;
    std::int32_t playerId = 0;
    std::string name;
    std::int32_t level = 0;
    std::int32_t avatar = 0;
    std::int32_t questId = 0;
    std::int32_t wins = 0;
    std::int32_t points = 0;
};

// A failure of the storage itself (disk, corruption, a newer schema); never caused by a request.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The database could not be reached, or did not answer, within the time a request has: the
// request may be tried again later.
class StoreUnavailable : public StoreError {
public:
    using StoreError::StoreError;
};

// How long the store calls made for one request may take together, on the thread that makes
// them; a store that waits on a server gives up at the deadline with StoreUnavailable.
class RequestDeadline {
public:
    using Clock = std::chrono::steady_clock;
    explicit RequestDeadline(Clock::duration budget);
    ~RequestDeadline();
    RequestDeadline(const RequestDeadline&) = delete;
    RequestDeadline& operator=(const RequestDeadline&) = delete;
    // The deadline of the request this thread is answering; none outside one.
    static std::optional<Clock::time_point> Current();

private:
    std::optional<Clock::time_point> outer_;
};

// The file named as the store is not a database, or is damaged beyond use.
class DamagedStore : public StoreError {
public:
    using StoreError::StoreError;
};

// Everything the actions keep. Each call is one atomic step and safe to call from several
// threads at once; a call that names an unregistered player changes nothing.
class Store {
public:
    virtual ~Store() = default;

    // A new player with the next id, 2 or more; an id is never handed out twice. `tokenHash`
    // (empty: none) is kept to check the player's later writes.
    virtual std::int32_t CreatePlayer(std::int64_t now, const std::string& tokenHash) = 0;
    std::int32_t CreatePlayer(std::int64_t now) { return CreatePlayer(now, {}); }
    // The hash of the player's token: none when the player is not registered, empty for a
    // player registered before tokens were handed out.
    virtual std::optional<std::string> TokenHashOf(std::int32_t playerId) = 0;
    // Gives a player registered before tokens its first one; false when it has one already or
    // is not registered.
    virtual bool ClaimToken(std::int32_t playerId, const std::string& tokenHash) = 0;
    virtual bool PlayerExists(std::int32_t playerId) = 0;
    // Stores the report and takes the pending grants; none when the player is not registered.
    virtual std::optional<ProfileSync> SyncProfile(const ProfileReport& report) = 0;
    // Logs the win and adds its points to each period's score; false when not registered. A
    // win whose winId the player has sent before changes nothing and counts as recorded.
    virtual bool RecordWin(const WinReport& win, std::span<const PeriodKey> periods) = 0;
    // The results of one game type with the fewest dice throws, then the shortest time.
    virtual std::vector<BestResult> BestResults(std::int32_t gameType, std::int32_t limit) = 0;
    // The first `limit` places of each period, in their order, all read at one moment: a win
    // recorded meanwhile is in every table or in none.
    virtual std::vector<std::vector<RatingRow>> Rankings(std::span<const PeriodKey> periods,
                                                         std::int32_t limit) = 0;
    // The first `limit` places of the period.
    std::vector<RatingRow> Ranking(const PeriodKey& period, std::int32_t limit) {
        return Rankings({&period, 1}, limit).front();
    }
    // The player's row in each of the periods, in their order: none where the player has no
    // points.
    virtual std::vector<std::optional<RatingRow>> RanksOf(std::span<const PeriodKey> periods,
                                                          std::int32_t playerId) = 0;
    // The player's place in the period (1 for the leader), or none without points in it.
    virtual std::optional<std::int32_t> PlaceOf(const PeriodKey& period, std::int32_t playerId) = 0;
    // The player's row in the period, or none when the player has no points in it.
    std::optional<RatingRow> RankOf(const PeriodKey& period, std::int32_t playerId) {
        return RanksOf({&period, 1}, playerId).front();
    }
    // Changes (after the write is visible to readers) whenever a rating table may show something
    // new: a win, or a new name, level, avatar or quest of a player, so that tables built from
    // the store can be kept until then.
    virtual std::uint64_t RatingsVersion() = 0;
    // False when the player is not registered.
    virtual bool QueueDelivery(std::int32_t playerId, const Delivery& delivery,
                               std::int64_t now) = 0;
};

}  // namespace server
