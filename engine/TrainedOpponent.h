#pragma once

#include <cstdint>
#include <memory>

#include "engine/rules/MoveJudge.h"

namespace eval {
class Evaluator;
}

// The trained player's evaluator of a game type from the shipped data, read once per run. None
// when its weights are missing or damaged: one log line says why, and the caller plays with the
// hand-written evaluator instead.
std::shared_ptr<const eval::Evaluator> ShippedEvaluator(int32_t gameType);

// The judge of the hint and the analysis: the best level's, or without its weights the
// hand-written strong player's.
std::unique_ptr<rules::MoveJudge> BestJudge(int32_t gameType);
