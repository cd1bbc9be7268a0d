/*
 * Adapts the evaluator's search to the judge interface of the rules. Ranking runs the search once,
 * then replays each play on a board of its own to gather its moves, their notation and the key of
 * the end position. Judging a finished play goes straight to the average over the other side's
 * replies, the same function that values the plays the ranking looks ahead on.
 */
#include "engine/eval/Judge.h"

#include "engine/eval/Player.h"
#include "engine/rules/PositionText.h"
#include "engine/rules/Rules.h"

namespace eval {
namespace {

class TrainedJudge final : public rules::MoveJudge {
public:
    explicit TrainedJudge(std::shared_ptr<const Evaluator> evaluator)
        : evaluator_(std::move(evaluator)) {}

    std::vector<rules::RankedPlay> RankPlays(const rules::MatchState& s) const override {
        // Without the best level's deeper look: an analysis sets the played play's chance
        // (WinChanceAfter) beside the best's, and values of two depths do not compare.
        SearchBudget search = bestSearch(s.gameTypeID);
        search.deepLook = 0;
        std::vector<rules::RankedPlay> out;
        for (const RankedPlay& ranked : rankPlays(*evaluator_, s, search)) {
            rules::RankedPlay play;
            play.winChance = ranked.winChance;
            Board board;
            // Each play starts again from s, so the steps of one never carry over into the next.
            board.CopyFrom(s);
            for (const Step& step : ranked.play.steps) {
                rules::enterLesserMode(board.state);
                // Read before the move, because applyMove is handed the chip itself and the other
                // end of the notation comes from the moved chip afterwards.
                const int32_t before = rules::topChip(board.state, step.from)->mileage;
                ChipData* chip = rules::topChip(board.state, step.from);
                const rules::LiftTargets targets = rules::liftTargets(board.state, *chip);
                board.state.lesserDiceIndex = targets.lesserDiceIndex;
                const rules::MoveResult result =
                    rules::applyMove(board.state, *chip, step.to, targets.movesDetailed);
                play.moves.push_back(rules::RecordedMove{step.from, step.to});
                play.notated.push_back(rules::NotatedMove{rules::ownPoint(before),
                                                          rules::ownPoint(result.moved->mileage),
                                                          result.hit != nullptr});
            }
            play.endKey = rules::boardKey(board.state);
            out.push_back(std::move(play));
        }
        return out;
    }

    double WinChanceAfter(const rules::MatchState& end, int32_t mover) const override {
        // The call needs a counter, but the count is not used here. The depth stays at its default
        // of one throw, which is also what RankPlays keeps once deepLook is 0.
        int64_t evaluated = 0;
        return chanceAfterReplies(*evaluator_, Position::FromState(end), mover, end.roundNumber,
                                  evaluated);
    }

private:
    std::shared_ptr<const Evaluator> evaluator_;
};

}  // namespace

std::unique_ptr<rules::MoveJudge> trainedJudge(std::shared_ptr<const Evaluator> evaluator) {
    return std::make_unique<TrainedJudge>(std::move(evaluator));
}

}  // namespace eval
