#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/eval/Position.h"

// The one-sided bear-off table: for every way of standing up to 15 checkers in the home board, the
// expected number of throws to bear them all off (and its variance) when each throw is played to
// bear off soonest, by this system's rules of the game type. Once no checker has another to
// pass and both sides are home, it decides the race without the network.
namespace eval {

class RaceTable {
public:
    // Checkers on the home points, nearest the exit last: mileage 18...23.
    using Home = std::array<int32_t, 6>;
    struct Entry {
        float mean = 0.0f;
        float variance = 0.0f;
    };

    static constexpr int32_t kEntries = 54264;

    // Builds the table through the rules' move generator; `progress` sees the share done.
    static RaceTable Generate(int32_t gameType, const std::function<void(double)>& progress = {});

    std::string Serialize() const;
    // None, with the reason in `error`, for a missing, short, damaged or foreign file.
    static std::optional<RaceTable> Parse(const std::string& bytes, std::string* error);
    static std::optional<RaceTable> Load(const std::string& path, std::string* error);
    bool Save(const std::string& path, std::string* error) const;

    static int32_t Index(const Home& home);
    const Entry& At(const Home& home) const {
        return entries_[static_cast<std::size_t>(Index(home))];
    }
    // The colour's home checkers, or none while one of them is outside its home.
    static std::optional<Home> HomeOf(const Position& p, int32_t color);
    // The chance that `mover`, to throw, bears off first; none unless both sides are in their
    // homes with no contact.
    std::optional<float> WinChance(const Position& p, int32_t mover) const;

    int32_t gameType = 1;

private:
    std::vector<Entry> entries_;
};

}  // namespace eval
