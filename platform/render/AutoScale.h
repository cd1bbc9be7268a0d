#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/render/RenderScale.h"

namespace platform::render {

// Picks the scene's scale from the cost of the frames drawn at it: a step down as soon as the
// frames keep missing the budget, a step up only after a long run of frames with room to spare
// at the next step's pixel count. A level that was left for being too slow is tried again only
// after a wait that doubles every time, so a cost on the edge settles instead of pumping.
//
// There is no level between full scale and 62.5 %: below full scale every frame pays for the
// upscale to the window (about a quarter of a frame on software GL), so 87.5 % and 75 % cost as
// much as full scale and a step to them would buy nothing.
class AutoScale {
public:
    static constexpr std::array<float, 3> kLevels{1.0f, 0.625f, 0.5f};
    // The share of a frame's cost that an upscale adds to a scaled scene, as the step up to full
    // scale sheds it.
    static constexpr double kUpscaleShare = 0.25;
    // Frames judged together before a step down, and before a step up.
    static constexpr std::size_t kLowerWindow = 6, kRaiseWindow = 90;

    explicit AutoScale(double budgetMs = 1000.0 / 60.0) : budgetMs_(budgetMs) {}

    // A whole redraw of the scene (its first frame, a new view, a new scale) may cost this many
    // frames' budget: more is a hitch that shows, however rare. Most frames redraw only what
    // changed and cost far less, so a level is judged by its whole redraws too.
    static constexpr double kWholeBudgets = 2.0;

    float scale() const { return kLevels[level_]; }
    // The wall time of a frame whose scene was drawn at scale(), until the picture was done;
    // `whole` when all of the scene was drawn, not only what changed.
    void AddFrame(double ms, bool whole = false);
    // Before the first frame: what a whole frame is expected to cost at full scale. The first
    // frames are drawn at the largest scale whose whole redraw is expected to fit.
    void Expect(double wholeMsAtFullScale);

private:
    void Move(std::size_t level);

    double budgetMs_;
    std::size_t level_ = 0;
    std::vector<double> recent_;  // since the last change of level
    long frames_ = 0;             // frames counted, the clock of the waits below
    // Per level: when it may be tried again, and how often it has been left for being too slow.
    std::array<long, kLevels.size()> retryAt_{};
    std::array<int, kLevels.size()> failures_{};
    // Per level: the cost of its last whole redraw, 0 while none was measured.
    std::array<double, kLevels.size()> wholeMs_{};
};

}  // namespace platform::render
