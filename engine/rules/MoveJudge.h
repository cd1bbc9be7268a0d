#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/rules/Board.h"
#include "engine/rules/MatchRecord.h"

// What the hint and the analysis ask of an evaluator: the legal plays of a throw, ranked, each
// with the mover's chance to win the match after it. Any evaluator can stand behind it.
namespace rules {

struct RankedPlay {
    // The moves of the play as the board makes them, and in the mover's notation.
    std::vector<RecordedMove> moves;
    std::vector<NotatedMove> notated;
    // The mover's chance to win after the play, 0...1.
    double winChance = 0.0;
    // The board after the play (checkers per point, bars): what tells two plays apart.
    std::string endKey;
};

class MoveJudge {
public:
    virtual ~MoveJudge() = default;
    // Every play of the rest of the current player's throw that ends on a different board, best
    // first. One empty play when no move can be made.
    virtual std::vector<RankedPlay> RankPlays(const MatchState& s) const = 0;
    // The chance of `mover`, who has just ended its turn in `end`, to win the match.
    virtual double WinChanceAfter(const MatchState& end, int32_t mover) const = 0;
};

// The strong player as a judge: every play is scored by its evaluation, and the best few once
// more through the other colour's answer to each throw. Its score, in pips, reads as a win
// chance along a logistic curve (12 pips ahead is about 73%).
std::unique_ptr<MoveJudge> strongPlayerJudge();

// The board of a position, as RankedPlay::endKey writes it.
std::string boardKey(const MatchState& s);

struct Decision {
    std::size_t turn = 0;
    int32_t player = 1;
    // Thousandths of a game lost against the judge's best play.
    double loss = 0.0;
    std::string played;
    std::string best;
};

struct MatchAnalysis {
    // Every unforced decision (more than one different play) of the sides analysed, in order.
    std::vector<Decision> decisions;
    // Per side: thousandths lost per unforced decision, and the number of those decisions.
    std::array<double, 2> errorRate{};
    std::array<int32_t, 2> counted{};
    // The five worst, worst first.
    std::vector<Decision> Worst(int32_t player, std::size_t n = 5) const;
};

// Rates the decisions of `players` (1, 2 or 3 for both) over the record. `progress` is told
// (done, total) after each turn and may return false to stop early; what is rated so far is kept.
MatchAnalysis analyseMatch(const MatchRecord& record, const MoveJudge& judge, int32_t players,
                           const std::function<bool(std::size_t, std::size_t)>& progress = {});

// {"rate":[E1,E2],"decisions":[N1,N2],"worst":[[turn,player,loss,"played","best"],...]}
std::string analysisText(const MatchAnalysis& analysis);
std::optional<MatchAnalysis> parseAnalysisText(const std::string& text);

// The band of an error rate in the game's words: the key of its text.
const char* errorBandKey(double errorRate);

}  // namespace rules
