/*
 * Loads the evaluator of each game type at most once and keeps the outcome, even a failed one, in
 * statics shared by all callers. BestJudge builds on that, taking a null evaluator as the sign to
 * use the hand-written judge.
 */
#include "engine/TrainedOpponent.h"

#include <array>
#include <mutex>

#include "engine/eval/Evaluator.h"
#include "engine/eval/Judge.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

std::shared_ptr<const eval::Evaluator> ShippedEvaluator(int32_t gameType) {
    static std::mutex lock;
    static std::array<bool, 2> tried{};
    static std::array<std::shared_ptr<const eval::Evaluator>, 2> loaded;
    const std::size_t i = gameType == 2 ? 1 : 0;
    // Held during the load, so a second caller waits for the result instead of seeing `tried` set
    // and an evaluator still null.
    std::lock_guard<std::mutex> guard(lock);
    if (!tried[i]) {
        // Set before loading, so a failure is neither retried nor logged again.
        tried[i] = true;
        const std::string dir = (platform::paths::ShippedDataDir() / "eval").string();
        std::string error;
        loaded[i] = eval::Evaluator::LoadShipped(dir, gameType == 2 ? 2 : 1, &error);
        if (!loaded[i]) {
            platform::log::Line("Trained opponent of game type ", gameType, " refused (", error,
                                "): its levels play with the hand-written evaluator");
        } else if (!error.empty()) {
            platform::log::Line("Trained opponent of game type ", gameType,
                                " without its race table (", error, ")");
        }
    }
    return loaded[i];
}

std::unique_ptr<rules::MoveJudge> BestJudge(int32_t gameType) {
    if (auto evaluator = ShippedEvaluator(gameType))
        return eval::trainedJudge(std::move(evaluator));
    return rules::strongPlayerJudge();
}
