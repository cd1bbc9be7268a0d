/*
 * Checks how a die's upper face is read from its rotation, and how simulated throws behave. The
 * face test works on bare rotations without a world. The throw tests drive a DiceRig through
 * SimulateThrow with a seeded Random, so a run depends on its seed and on a rig built for it. The
 * last test plays the same throws twice, with and without still steps skipped, and compares the
 * resulting poses exactly.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Dice.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/platform/physics/DiceRig.h"

namespace platform::physics {
namespace {

using testing::ChiSquare;
using testing::DiceRig;
using testing::kFaceNormals;
using testing::kFrame;
using testing::SimulateThrow;
using testing::ThrowResult;

glm::quat Euler(float x, float y, float z) {
    return glm::quat(glm::radians(glm::vec3(x, y, z)));
}

// Index 0 of kFaceNormals is left out, so the returned face counts from 0 and the number on the
// die is face + 1. A quarter turn about z brings up the 2. Of the tilted cases, 44 degrees still
// reads 3 and 46 already reads 2, since the nearer normal wins on either side of 45. A tilt of 10
// degrees is already not flat.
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
    // With no normals to compare there is no upper face, which is reported as -1 and not as index
    // 0.
    EXPECT_EQ(ReadUpperFace(glm::quat(1, 0, 0, 0), {}).face, -1);
}

// Fewer throws than the 1,000 of bench/physics/dice_throw_stats, same rig.
TEST(DiceThrow, EveryDieRestsFlatWithinASecondAndFacesAreFair) {
    DiceRig rig;
    Random random(11);
    // Indexed by the number thrown, 1 to 6, so slot 0 stays empty. 150 throws of two dice give 300
    // numbers, 50 expected for each face.
    std::array<int, 7> counts{};
    for (int t = 0; t < 150; ++t) {
        const ThrowResult r = SimulateThrow(rig, random);
        ASSERT_GT(r.settleTime, 0.0) << "throw " << t;
        for (int i = 0; i < 2; ++i) {
            // Stops the test before the value of a tilted die is counted.
            ASSERT_TRUE(r.flat[i]) << "throw " << t << " die " << i;
            counts[r.values[i]] += 1;
        }
    }
    EXPECT_LT(ChiSquare(counts), 20.5) << "p = 0.001 for 5 degrees of freedom";
}

TEST(DiceThrow, TheSameSeedReplaysTheSameThrows) {
    // Each run builds its own rig, so nothing but the seed can make two runs differ. The positions
    // are compared without a tolerance, and the second seed shows that the seed does reach the
    // throws.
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

// Between throws the dice lie kinematic; frames in which nothing else can move skip Bullet's
// narrow phase and solver. Whatever happens meanwhile, the next throws must come out bit for bit
// as with every step taken.
TEST(DiceThrow, HeldDiceThrowAsIfEveryStepHadBeenTaken) {
    enum class Hold { Lying, Carried, CheckerFlies, OneDieStaysHeld };
    auto run = [](Hold hold, bool skip) {
        DiceRig rig;
        PhysicsWorld::Of(rig.world).skipStillSteps = skip;
        // A checker's collider, as the board's: still unless it flies.
        SceneObject* checker = rig.world.CreateObject("Checker");
        checker->transform.localPosition = {0.0f, 0.004f, 0.0f};
        rig.settings.ApplyToBoard(
            *checker->AddComponent<BoxCollider>(glm::vec3(0.04f, 0.008f, 0.04f)));
        Random random(3);
        std::vector<glm::vec4> poses;
        for (int t = 0; t < 4; ++t) {
            // Throws 1 and 3 leave the second die held at a fixed place while the first one flies
            // alone, so a step may not be skipped just because one die is kinematic.
            if (hold == Hold::OneDieStaysHeld && t % 2 == 1) {
                rig.Throw(random);
                rig.bodies[1]->isKinematic = true;
                rig.dice[1]->SetPosition({-0.2f, 0.01f, 0.05f});
                for (int f = 0; f < 60; ++f)
                    rig.world.Step(kFrame);
                rig.bodies[0]->isKinematic = true;
            } else {
                SimulateThrow(rig, random);
            }
            for (int f = 0; f < 90; ++f) {
                // Runs from 0 to 89/90, so the dice meet near x = 0 at frame 45, and a flying
                // checker peaks there at 0.004 + 0.1 * 0.25 = 0.029.
                const float s = static_cast<float>(f) / 90.0f;
                if (hold == Hold::Carried) {
                    // Both dice over the checker and back, as the game shows a throw.
                    rig.dice[0]->SetPosition({0.3f * s - 0.15f, 0.01f, 0.0f});
                    rig.dice[1]->SetPosition({0.15f - 0.3f * s, 0.01f, 0.02f});
                } else if (hold == Hold::CheckerFlies) {
                    checker->SetPosition({0.5f * s - 0.25f, 0.004f + 0.1f * s * (1.0f - s), 0.0f});
                }
                rig.world.Step(kFrame);
            }
            for (SceneObject* die : rig.dice) {
                const glm::quat q = die->Rotation();
                // Position and rotation both go in as vec4, so one vector comparison covers the
                // whole pose exactly.
                poses.emplace_back(die->Position(), 0.0f);
                poses.emplace_back(q.x, q.y, q.z, q.w);
            }
        }
        return poses;
    };
    for (Hold hold : {Hold::Lying, Hold::Carried, Hold::CheckerFlies, Hold::OneDieStaysHeld}) {
        SCOPED_TRACE(static_cast<int>(hold));
        EXPECT_EQ(run(hold, true), run(hold, false));
    }
}

}  // namespace
}  // namespace platform::physics
