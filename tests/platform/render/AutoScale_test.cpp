#include "platform/render/AutoScale.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace platform::render {
namespace {

// Feeds `frames` frames whose cost follows the scale they were drawn at; returns how often the
// scale changed.
int Feed(AutoScale& a, int frames, const std::function<double(float)>& cost) {
    int changes = 0;
    for (int i = 0; i < frames; ++i) {
        const float before = a.scale();
        a.AddFrame(cost(before));
        changes += a.scale() != before ? 1 : 0;
    }
    return changes;
}

TEST(AutoScale, StaysAtFullScaleWhileFramesFit) {
    AutoScale a;
    EXPECT_EQ(Feed(a, 2000, [](float) { return 9.0; }), 0);
    EXPECT_EQ(a.scale(), 1.0f);
}

// A frame drawn below full scale pays for the upscale to the window as well.
double WithUpscale(float s, double fixedMs, double upscaleMs, double perFullFrameMs) {
    return fixedMs + (s < 1.0f ? upscaleMs : 0.0) + perFullFrameMs * s * s;
}

TEST(AutoScale, StepsDownUntilFramesFitAndNoFurther) {
    AutoScale a;
    // Fits from 0.625 down.
    Feed(a, 300, [](float s) { return WithUpscale(s, 4.0, 4.3, 14.0); });
    EXPECT_EQ(a.scale(), 0.625f);
}

TEST(AutoScale, EveryStepBelowFullScaleIsCheaperThanFullScale) {
    // The game's measured frame: 4 ms that do not scale, a 4.3 ms upscale, 14 ms of pixels.
    auto cost = [](float s) { return WithUpscale(s, 4.0, 4.3, 14.0); };
    for (std::size_t i = 1; i < AutoScale::kLevels.size(); ++i)
        EXPECT_LT(cost(AutoScale::kLevels[i]), cost(1.0f) * 0.8) << AutoScale::kLevels[i];
}

TEST(AutoScale, OneSlowFrameOrAShortRunOfThemMovesNothing) {
    // Every 50th frame slow; three slow frames in every 200 (a checker lifted at 1080p).
    for (const int run : {1, 3}) {
        AutoScale a;
        int i = 0;
        Feed(a, 600, [&](float) { return ++i % (run == 1 ? 50 : 200) < run ? 20.0 * run : 10.0; });
        EXPECT_EQ(a.scale(), 1.0f) << run;
    }
}

TEST(AutoScale, ComesBackUpWhenTheSceneGetsCheaper) {
    AutoScale a;
    Feed(a, 100, [](float) { return 40.0; });
    EXPECT_EQ(a.scale(), 0.5f);
    Feed(a, 3000, [](float s) { return WithUpscale(s, 2.0, 2.0, 8.0); });
    EXPECT_EQ(a.scale(), 1.0f);
}

TEST(AutoScale, ACostOnTheEdgeSettlesInsteadOfPumping) {
    AutoScale a;
    std::mt19937 random(5);
    std::uniform_real_distribution<double> noise(-2.5, 2.5);
    // Full scale misses by a little, one step down fits by a little; the noise crosses both.
    const int changes = Feed(a, 20000, [&](float s) { return 3.0 + 14.5 * s * s + noise(random); });
    EXPECT_LE(changes, 4);
    EXPECT_LT(a.scale(), 1.0f);
}

// A frame that redraws the whole scene (a new view, a new scale) costs several times one that
// redraws only what moved. Cheap partial frames alone do not raise the scale when the last whole
// redraw, grown to the next step's pixels, would stall a frame.
TEST(AutoScale, RisesOnlyWhereAWholeRedrawStillFits) {
    struct Case {
        double wholeMs;  // at 62.5 %
        float settled;
    } cases[] = {{12.0, 1.0f}, {30.0, 0.625f}};
    for (const Case& c : cases) {
        AutoScale a;
        Feed(a, 10, [](float) { return 30.0; });
        ASSERT_EQ(a.scale(), 0.625f);
        a.AddFrame(c.wholeMs, true);
        Feed(a, 3000, [](float) { return 4.0; });
        EXPECT_EQ(a.scale(), c.settled) << c.wholeMs;
    }
}

// Before any frame, a whole frame's expected cost at full scale picks where frames start.
TEST(AutoScale, StartsWhereTheExpectedWholeFrameFits) {
    const struct {
        double wholeMs;
        float first;
    } cases[] = {{5.0, 1.0f}, {30.0, 1.0f}, {48.0, 0.625f}, {90.0, 0.5f}, {900.0, 0.5f}};
    for (const auto& c : cases) {
        AutoScale a;
        a.Expect(c.wholeMs);
        EXPECT_EQ(a.scale(), c.first) << c.wholeMs;
    }
    AutoScale measured;
    Feed(measured, 3, [](float) { return 9.0; });
    measured.Expect(900.0);
    EXPECT_EQ(measured.scale(), 1.0f) << "frames measured already decide";
}

TEST(AutoScale, FixedSettingsGiveTheirScale) {
    EXPECT_EQ(FixedScale(RenderScale::Percent100), 1.0f);
    EXPECT_EQ(FixedScale(RenderScale::Percent75), 0.75f);
    EXPECT_EQ(FixedScale(RenderScale::Percent50), 0.5f);
    EXPECT_EQ(FixedScale(RenderScale::Auto), 0.0f);
}

}  // namespace
}  // namespace platform::render
