#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/Dice.h"
#include "tests/platform/physics/DiceRig.h"

namespace platform::physics {
namespace {

using testing::ChiSquare;
using testing::DiceRig;
using testing::kFaceNormals;
using testing::SimulateThrow;
using testing::ThrowResult;

glm::quat Euler(float x, float y, float z) {
    return glm::quat(glm::radians(glm::vec3(x, y, z)));
}

TEST(ReadUpperFace, TheFaceTurnedUpwardsAndItsTilt) {
    struct Case {
        glm::quat rotation;
        int value;
        bool flat;
    };
    const Case cases[] = {
        {Euler(0, 0, 0), 3, true},   {Euler(90, 0, 0), 1, true},  {Euler(0, 0, 90), 2, true},
        {Euler(0, 0, 180), 4, true}, {Euler(0, 0, 270), 5, true}, {Euler(270, 0, 0), 6, true},
        {Euler(0, 37, 0), 3, true},  {Euler(10, 0, 0), 3, false}, {Euler(0, 0, 46), 2, false},
        {Euler(0, 0, 44), 3, false},
    };
    for (const Case& c : cases) {
        const FaceReading r = ReadUpperFace(c.rotation, std::span(kFaceNormals).subspan(1));
        EXPECT_EQ(r.face + 1, c.value);
        EXPECT_EQ(IsFlat(r), c.flat);
    }
    EXPECT_EQ(ReadUpperFace(glm::quat(1, 0, 0, 0), {}).face, -1);
}

// Fewer throws than the 1,000 of bench/physics/dice_throw_stats, same rig.
TEST(DiceThrow, EveryDieRestsFlatWithinASecondAndFacesAreFair) {
    DiceRig rig;
    Random random(11);
    std::array<int, 7> counts{};
    for (int t = 0; t < 150; ++t) {
        const ThrowResult r = SimulateThrow(rig, random);
        ASSERT_GT(r.settleTime, 0.0) << "throw " << t;
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(r.flat[i]) << "throw " << t << " die " << i;
            counts[r.values[i]] += 1;
        }
    }
    EXPECT_LT(ChiSquare(counts), 20.5) << "p = 0.001 for 5 degrees of freedom";
}

TEST(DiceThrow, TheSameSeedReplaysTheSameThrows) {
    auto run = [](std::uint64_t seed) {
        DiceRig rig;
        Random random(seed);
        std::vector<glm::vec3> poses;
        for (int t = 0; t < 5; ++t) {
            SimulateThrow(rig, random);
            for (auto* die : rig.dice)
                poses.push_back(die->Position());
        }
        return poses;
    };
    EXPECT_EQ(run(5), run(5));
    EXPECT_NE(run(5), run(6));
}

}  // namespace
}  // namespace platform::physics
