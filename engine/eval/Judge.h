#pragma once

#include <memory>

#include "engine/eval/Evaluator.h"
#include "engine/rules/MoveJudge.h"

namespace eval {

// The best level's judgement for the hint and the analysis: every play ranked by the best
// level's search through the other side's throws (not its deeper look), and a play's chance by
// the other side's throws answered by the evaluator.
std::unique_ptr<rules::MoveJudge> trainedJudge(std::shared_ptr<const Evaluator> evaluator);

}  // namespace eval
