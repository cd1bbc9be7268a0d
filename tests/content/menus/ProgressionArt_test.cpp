#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/menus/ProgressionArt.h"

namespace {

// The chest's opening frame by frame: the lid turns on its hinge at the back of the chest, so in
// every frame the rows the chest covers, lid and body, are one unbroken run from the lid's top to
// the chest's foot, with no see-through gap under a lid that floats free.
TEST(ChestFrames, TheLidStaysOnItsHingeWhileTheChestOpens) {
    const auto& frames = menus::art::ChestFrames();
    ASSERT_GE(frames.size(), 3u);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const platform::ui::Sprite& sprite = *frames[f];
        const std::vector<std::uint8_t>& px = sprite.pixels();
        const int w = sprite.width(), h = sprite.height();
        // Solid paint only: the soft shadow under the chest is see-through.
        std::vector<bool> covered(static_cast<std::size_t>(h), false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (px[(static_cast<std::size_t>(y) * w + x) * 4 + 3] > 200)
                    covered[static_cast<std::size_t>(y)] = true;
        int first = -1, last = -1;
        for (int y = 0; y < h; ++y) {
            if (!covered[static_cast<std::size_t>(y)]) continue;
            if (first < 0) first = y;
            last = y;
        }
        ASSERT_GE(first, 0) << "frame " << f << " is empty";
        std::string gaps;
        for (int y = first; y <= last; ++y)
            if (!covered[static_cast<std::size_t>(y)]) gaps += " " + std::to_string(y);
        EXPECT_EQ(gaps, "") << "frame " << f << ": rows with nothing of the chest between its top "
                            << first << " and its foot " << last;
    }
}

}  // namespace
