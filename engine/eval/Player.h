#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/eval/Evaluator.h"
#include "engine/eval/Position.h"
#include "engine/rules/GreedyPolicy.h"

namespace platform {
class Random;
}

// The trained player: the search over the evaluator and the five levels of it.
namespace eval {

// A play with the mover's estimated chance to win after it.
struct RankedPlay {
    Play play;
    float winChance = 0.0f;
    // Looked at through the other side's 21 throws, not by the evaluator alone.
    bool lookedAhead = false;
};

// How far the search looks. Counted in positions, never the clock, so a seed replays a match on
// every machine.
struct SearchBudget {
    // End positions of the own throw looked at once more through the other side's throws.
    int32_t lookAhead = 0;
    // Only those within this much of the best evaluator's chance.
    float window = 0.12f;
    // The look further stops once the replies have evaluated this many positions.
    int64_t positions = 0;
    // Of the plays looked at through the replies, the best ones looked at one throw deeper: each
    // reply's end through this side's own 21 throws again.
    int32_t deepLook = 0;
    // Only those within this much of the best chance after the replies.
    float deepWindow = 0.0f;
};

// Every distinct legal play of the throw loaded in `s` for its current player, best first: the
// evaluator's chance for every play, then the best few looked at through each of the other
// side's 21 throws answered by its evaluator's best play. Plays looked at further come first.
// Expects the lesser rule entered (rules::enterLesserMode), as the turn does.
std::vector<RankedPlay> rankPlays(const Evaluator& evaluator, const rules::MatchState& s,
                                  const SearchBudget& budget, int64_t* evaluated = nullptr);

// The mover's chance after its play ended in `end`: the other side's 21 throws, each answered
// with that side's best play by the evaluator. `round` is the round of the play. With `throws`
// 2 each reply's end is valued through the mover's 21 throws in turn, and so on deeper.
float chanceAfterReplies(const Evaluator& evaluator, const Position& end, int32_t mover,
                         int32_t round, int64_t& evaluated, int32_t throws = 1);

// The search of the best level in the game type: what a hint or an analysis should ask for.
SearchBudget bestSearch(int32_t gameType);

// The five levels, 1 the weakest; each a seeded weakening of level 5.
constexpr int32_t kLevels = 5;
struct Level {
    int32_t number = kLevels;
    // The stored and shown name ("Novice" ...), also the text's key in the localisation.
    const char* name = "";
    // The long game's throws have many more plays, and so a look deeper costs it several times
    // what it costs the classic one: each game type has a search of its own.
    SearchBudget classicSearch;
    SearchBudget longSearch;
    // Noise added to each play's chance before the pick (a standard deviation).
    float noise = 0.0f;

    const SearchBudget& search(int32_t gameType) const {
        return gameType == 2 ? longSearch : classicSearch;
    }
};
const Level& level(int32_t number);

// The level's pick among ranked plays: the best after its noise, drawn from `random`.
std::size_t pickPlay(const Level& lvl, const std::vector<RankedPlay>& ranked,
                     platform::Random& random);

// Plays a level move by move as the game asks for one move at a time: the whole throw is chosen
// at its first move and followed while the board stays as planned.
class TrainedPlayer {
public:
    TrainedPlayer(std::shared_ptr<const Evaluator> evaluator, int32_t levelNumber);
    // A level of its own: what a benchmark tries before a level takes it.
    TrainedPlayer(std::shared_ptr<const Evaluator> evaluator, const Level& lvl);

    // The next move of the current player of `s`, none when no checker moves.
    std::optional<rules::PlannedMove> Next(const rules::MatchState& s, platform::Random& random);

    int32_t levelNumber() const { return level_.number; }

private:
    std::shared_ptr<const Evaluator> evaluator_;
    Level level_;
    std::vector<Step> plan_;
    std::string expected_;
};

}  // namespace eval
