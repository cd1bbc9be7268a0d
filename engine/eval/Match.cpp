/*
 * Plays complete games by handing each throw to a policy, a function that changes the match state
 * until the turn is done. Three of the policies choose one move at a time through a shared loop,
 * while playsPolicy picks a whole play up front and carries out its steps. playGame alternates the
 * colours: it takes the Position out of the board after each turn and loads it back with fresh
 * dice for the next.
 */
#include "engine/eval/Match.h"

#include "engine/rules/Opponent.h"
#include "engine/rules/Rules.h"
#include "engine/rules/StrongPlayer.h"
#include "platform/core/Random.h"

namespace eval {
namespace {

// The game's turn loop around one choice per move: stop when the dice are spent, the match is
// won or nothing moves.
template <typename Choose>
void moveByMove(rules::MatchState& s, Choose&& choose) {
    if (!rules::enterLesserMode(s)) return;
    // The cap ends the turn after eight moves even if the dice never run out. A choose that
    // returns false ends it sooner, possibly with dice left.
    for (int guard = 0; guard < 8; ++guard) {
        if (!choose(s)) return;
        if (rules::winner(s) != 0 || rules::diceLeft(s) == 0) return;
        if (!rules::enterLesserMode(s)) return;
    }
}

}  // namespace

TurnPolicy ruleTablePolicy() {
    return [](rules::MatchState& s, platform::Random& random) {
        moveByMove(s, [&](rules::MatchState& st) {
            const std::vector<MoveVariant> best = rules::finalists(rules::computerCandidates(st));
            const MoveVariant* chosen = rules::pickFinalist(best, random);
            if (!chosen) return false;
            ChipData* chip = rules::topChip(st, chosen->startPosition);
            if (!chip) return false;
            // The targets are worked out afresh from the current board, and a finalist whose end
            // is not among them ends the turn before applyMove runs.
            const rules::LiftTargets targets = rules::liftTargets(st, *chip);
            if (!targets.Contains(chosen->endPosition)) return false;
            st.lesserDiceIndex = targets.lesserDiceIndex;
            rules::applyMove(st, *chip, chosen->endPosition, targets.movesDetailed);
            return true;
        });
    };
}

TurnPolicy strongPolicy() {
    return [](rules::MatchState& s, platform::Random& random) {
        moveByMove(s, [&](rules::MatchState& st) {
            const std::optional<rules::PlannedMove> plan = rules::chooseStrongMove(st, random);
            if (!plan) return false;
            playStep(st, Step{plan->from, plan->to});
            return true;
        });
    };
}

TurnPolicy playsPolicy(std::function<std::size_t(const rules::MatchState&, const std::vector<Play>&,
                                                 platform::Random&)>
                           choose) {
    return [choose](rules::MatchState& s, platform::Random& random) {
        const std::vector<Play> plays = legalPlays(s);
        // The index from choose is used unchecked, so it must be below plays.size(). The reference
        // points into plays, which has to live until the last step is done.
        const Play& play = plays[choose(s, plays, random)];
        rules::enterLesserMode(s);
        for (const Step& step : play.steps) {
            playStep(s, step);
            rules::enterLesserMode(s);
        }
    };
}

TurnPolicy trainedPolicy(std::shared_ptr<const Evaluator> evaluator, int32_t level) {
    return trainedPolicy(std::move(evaluator), eval::level(level));
}

TurnPolicy trainedPolicy(std::shared_ptr<const Evaluator> evaluator, const Level& lvl) {
    // Held by pointer so that copies of the policy share one player, and with it the plan it
    // follows from move to move.
    auto player = std::make_shared<TrainedPlayer>(std::move(evaluator), lvl);
    return [player](rules::MatchState& s, platform::Random& random) {
        moveByMove(s, [&](rules::MatchState& st) {
            const std::optional<rules::PlannedMove> plan = player->Next(st, random);
            if (!plan) return false;
            playStep(st, Step{plan->from, plan->to});
            return true;
        });
    };
}

int32_t playGame(int32_t gameType, const TurnPolicy& colour1, const TurnPolicy& colour2,
                 platform::Random& random, int32_t maxTurns, GameLog* log) {
    Position position = Position::Start(gameType);
    int32_t player = 0;
    while (player == 0) {
        const int32_t a = random.Range(1, 7);
        const int32_t b = random.Range(1, 7);
        // Equal dice leave player at 0 and are thrown again; 2 against 5 lets colour 1 start, 5
        // against 2 colour 2. They settle only the order, since the first turn throws its own
        // dice.
        if (a != b) player = a < b ? 1 : 2;
    }
    int32_t round = 1;
    Board board;
    for (int32_t turn = 0; turn < maxTurns; ++turn) {
        const int32_t d1 = random.Range(1, 7);
        const int32_t d2 = random.Range(1, 7);
        if (log) log->turns.push_back(GameLog::Turn{position, player, d1, d2});
        board.Load(position, player, d1, d2, round);
        (player == 1 ? colour1 : colour2)(board.state, random);
        const int32_t w = rules::winner(board.state);
        if (w != 0) return w;
        position = Position::FromState(board.state);
        player = rules::opponentOf(player);
        // The round goes up when the turn passes to colour 1. If colour 2 starts, it plays round 1
        // alone and colour 1 opens round 2.
        if (player == 1) ++round;
    }
    return 0;
}

}  // namespace eval
