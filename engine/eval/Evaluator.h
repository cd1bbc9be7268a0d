#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/eval/Network.h"
#include "engine/eval/Position.h"
#include "engine/eval/RaceTable.h"

// The judgement of a position: the race table once the game is a pure bear-off race, the network
// everywhere else, and a won or lost game as such.
namespace eval {

class Evaluator {
public:
    Evaluator(Network net, std::optional<RaceTable> race);

    int32_t gameType() const { return net_.gameType; }
    const Network& network() const { return net_; }
    bool hasRaceTable() const { return race_.has_value(); }

    // The chance that `mover`, to throw in `p`, wins.
    float WinChance(const Position& p, int32_t mover) const;
    // The chance that `mover` wins after each of its plays (the other side to throw next).
    std::vector<float> AfterPlays(const std::vector<Play>& plays, int32_t mover) const;

    // The evaluators of the game's shipped files in `dir` (<dir>/classic.weights or long.weights,
    // race-classic.table or race-long.table). None when the weights are missing or damaged, with
    // the reason in `error`; a bad race table only loses the table, and says so in `error` too.
    static std::shared_ptr<const Evaluator> LoadShipped(const std::string& dir, int32_t gameType,
                                                        std::string* error);
    static std::string WeightsName(int32_t gameType);
    static std::string RaceTableName(int32_t gameType);

private:
    Network net_;
    std::optional<RaceTable> race_;
};

}  // namespace eval
