#include "platform/render/AutoScale.h"

#include <algorithm>

namespace platform::render {

float FixedScale(RenderScale setting) {
    switch (setting) {
        case RenderScale::Percent100:
            return 1.0f;
        case RenderScale::Percent75:
            return 0.75f;
        case RenderScale::Percent50:
            return 0.5f;
        case RenderScale::Auto:
            break;
    }
    return 0.0f;
}

void AutoScale::Expect(double wholeMsAtFullScale) {
    if (frames_ > 0) return;
    level_ = 0;
    while (level_ + 1 < kLevels.size() &&
           wholeMsAtFullScale * double(kLevels[level_] * kLevels[level_]) >
               budgetMs_ * kWholeBudgets)
        ++level_;
}

void AutoScale::AddFrame(double ms, bool whole) {
    ++frames_;
    if (whole) wholeMs_[level_] = ms;
    recent_.push_back(ms);
    // Most of the last frames over the budget, so that one slow frame (a texture upload, the
    // system's hiccup) or a short run of them (a checker lifted, its hints shown) moves nothing.
    if (recent_.size() >= kLowerWindow && level_ + 1 < kLevels.size()) {
        constexpr std::size_t kFewestOver = (kLowerWindow - 1) / 2;
        std::vector<double> last(recent_.end() - long(kLowerWindow), recent_.end());
        std::nth_element(last.begin(), last.begin() + long(kFewestOver), last.end());
        if (last[kFewestOver] > budgetMs_) {
            const int fails = std::min(++failures_[level_], 6);
            retryAt_[level_] = frames_ + long(kRaiseWindow) * (2L << fails);
            Move(level_ + 1);
            return;
        }
    }
    if (recent_.size() >= kRaiseWindow && level_ > 0 && frames_ >= retryAt_[level_ - 1]) {
        // As if all of the cost grew with the pixel count: an overestimate, since part of it
        // does not, which keeps the step up from landing on a level that then misses.
        const double ratio = double(kLevels[level_ - 1]) / double(kLevels[level_]);
        std::vector<double> last(recent_.end() - long(kRaiseWindow), recent_.end());
        std::nth_element(last.begin(), last.begin() + long(kRaiseWindow * 9 / 10), last.end());
        double predicted = last[kRaiseWindow * 9 / 10] * ratio * ratio;
        double predictedWhole = wholeMs_[level_] * ratio * ratio;
        if (level_ == 1) {
            predicted *= 1.0 - kUpscaleShare;
            predictedWhole *= 1.0 - kUpscaleShare;
        }
        if (predicted < budgetMs_ * 0.85 && predictedWhole < budgetMs_ * kWholeBudgets)
            Move(level_ - 1);
    }
    if (recent_.size() > 4 * kRaiseWindow)
        recent_.erase(recent_.begin(), recent_.end() - long(kRaiseWindow));
}

void AutoScale::Move(std::size_t level) {
    level_ = level;
    recent_.clear();
}

}  // namespace platform::render
