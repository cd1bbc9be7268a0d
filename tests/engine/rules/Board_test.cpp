#include <gtest/gtest.h>

#include "engine/rules/Board.h"
#include "engine/rules/OwnedMatch.h"

namespace rules {
namespace {

TEST(Board, StartTablesPutEveryCheckerOnItsPathWithTheMileageOfItsPoint) {
    for (int32_t type : {1, 2}) {
        for (int32_t color : {1, 2}) {
            const StartTable& table = startTable(type, color);
            for (std::size_t k = 0; k < table.positions.size(); ++k) {
                const int32_t p = table.positions[k];
                const int32_t m = table.mileages[k];
                SCOPED_TRACE(testing::Message()
                             << "type " << type << " colour " << color << " point " << p);
                EXPECT_EQ(m, mileageAt(type, color, p));
                // The remaining distance leads exactly to the bear-off column.
                EXPECT_EQ(stepTarget(type, color, p, kBorneOff - m), bearOffColumn(type, color));
            }
        }
    }
    OwnedMatch classic(1);
    classic.SetStart();
    EXPECT_EQ(stackSize(classic.state, 5), 3u);
    EXPECT_EQ(stackSize(classic.state, 24), 5u);
    EXPECT_EQ(stackSize(classic.state, 1), 5u);
    EXPECT_EQ(topColor(classic.state, 12), 2);
    OwnedMatch longGame(2);
    longGame.SetStart();
    EXPECT_EQ(stackSize(longGame.state, 13), 15u);
    EXPECT_EQ(stackSize(longGame.state, 1), 15u);
    EXPECT_EQ(topColor(longGame.state, 13), 1);
}

TEST(Board, StepTargets) {
    struct Case {
        int32_t type, color, from, pips, target;
    };
    const Case cases[] = {
        {1, 1, 24, 3, 3},   // colour 1 wraps from 24 to the near half
        {2, 1, 24, 3, 3},   //
        {1, 2, 2, 5, 21},   // colour 2 of type 1 travels downwards
        {1, 1, 26, 4, 16},  // colour 1 enters from its bar as if from 12
        {1, 2, 25, 4, 9},   // colour 2 enters from its bar as if from 13
        {2, 2, 20, 5, 1},   // one step past 24 is colour 2's bear-off column
        {2, 1, 9, 4, 13},   // colour 1 bears off to 13
        {1, 2, 14, 2, 12},  // colour 2 of type 1 bears off to 12
        {2, 1, 13, 24, 13},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stepTarget(c.type, c.color, c.from, c.pips), c.target)
            << "type " << c.type << " colour " << c.color << " from " << c.from << " by " << c.pips;
    }
}

TEST(Board, PointsOfOneColumnStackFromOppositeEnds) {
    EXPECT_EQ(physicalColumn(5), 5);
    EXPECT_EQ(physicalColumn(20), 5);
    EXPECT_FALSE(isFarHalf(5));
    EXPECT_TRUE(isFarHalf(20));
    EXPECT_EQ(physicalColumn(kBarColor2), kBarColumn);
    EXPECT_EQ(physicalColumn(kBarColor1), kBarColumn);
    EXPECT_FALSE(isFarHalf(kBarColor2));
    EXPECT_TRUE(isFarHalf(kBarColor1));
    EXPECT_EQ(detectQuart(6), 1);
    EXPECT_EQ(detectQuart(19), 4);
    EXPECT_EQ(detectQuart(kBarColor2), 5);
}

}  // namespace
}  // namespace rules
