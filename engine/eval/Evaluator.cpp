/*
 * Judges positions in a fixed order: a finished game first, then the race table if it covers the
 * position, then the network. Results are chances for `mover`; AfterPlays asks from the side of
 * the opponent, who throws next, and takes the complement.
 */
#include "engine/eval/Evaluator.h"

#include "engine/eval/Features.h"

namespace eval {

Evaluator::Evaluator(Network net, std::optional<RaceTable> race)
    : net_(std::move(net)), race_(std::move(race)) {
    // Dropping a table of the other game type leaves a working evaluator that uses the network
    // instead.
    if (race_ && race_->gameType != net_.gameType) race_.reset();
}

float Evaluator::WinChance(const Position& p, int32_t mover) const {
    if (p.InGame(mover) == 0) return 1.0f;
    if (p.InGame(rules::opponentOf(mover)) == 0) return 0.0f;
    if (race_) {
        if (const std::optional<float> chance = race_->WinChance(p, mover)) return *chance;
    }
    Eigen::VectorXf x(kInputs);
    encode(p, mover, x.data());
    return net_.Evaluate(x);
}

std::vector<float> Evaluator::AfterPlays(const std::vector<Play>& plays, int32_t mover) const {
    const int32_t other = rules::opponentOf(mover);
    // -1 marks a play still without a value; real chances are not negative, so the test below can
    // tell them apart.
    std::vector<float> out(plays.size(), -1.0f);
    std::vector<std::size_t> forNet;
    for (std::size_t i = 0; i < plays.size(); ++i) {
        const Position& end = plays[i].end;
        if (end.InGame(mover) == 0) {
            out[i] = 1.0f;
        } else if (race_) {
            if (const std::optional<float> chance = race_->WinChance(end, other))
                out[i] = 1.0f - *chance;
        }
        if (out[i] < 0.0f) forNet.push_back(i);
    }
    if (forNet.empty()) return out;
    // One column per open play, evaluated in a single call. If plays 0 and 3 are open, columns 0
    // and 1 hold them, and forNet leads the results back to out[0] and out[3].
    Eigen::MatrixXf x(kInputs, static_cast<Eigen::Index>(forNet.size()));
    for (std::size_t k = 0; k < forNet.size(); ++k)
        encode(plays[forNet[k]].end, other, x.col(static_cast<Eigen::Index>(k)).data());
    const Eigen::VectorXf v = net_.EvaluateAll(x);
    for (std::size_t k = 0; k < forNet.size(); ++k)
        out[forNet[k]] = 1.0f - v[static_cast<Eigen::Index>(k)];
    return out;
}

std::string Evaluator::WeightsName(int32_t gameType) {
    return gameType == 2 ? "long.weights" : "classic.weights";
}

std::string Evaluator::RaceTableName(int32_t gameType) {
    return gameType == 2 ? "race-long.table" : "race-classic.table";
}

std::shared_ptr<const Evaluator> Evaluator::LoadShipped(const std::string& dir, int32_t gameType,
                                                        std::string* error) {
    std::string why;
    std::optional<Network> net = Network::Load(dir + "/" + WeightsName(gameType), &why);
    // Checked against the type stored in the file, since the file name alone does not prove it.
    if (net && net->gameType != gameType) {
        why = dir + "/" + WeightsName(gameType) + ": made for the other game type";
        net.reset();
    }
    if (!net) {
        if (error) *error = why;
        return nullptr;
    }
    std::optional<RaceTable> race = RaceTable::Load(dir + "/" + RaceTableName(gameType), &why);
    if (race && race->gameType != gameType) {
        why = dir + "/" + RaceTableName(gameType) + ": made for the other game type";
        race.reset();
    }
    // The evaluator is still returned here, so callers must judge success by the pointer. With
    // both files good, `error` is left untouched and should start out empty.
    if (!race && error) *error = why;
    return std::make_shared<const Evaluator>(std::move(*net), std::move(race));
}

}  // namespace eval
