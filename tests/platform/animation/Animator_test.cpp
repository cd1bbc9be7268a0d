/*
 * Checks how an animator moves through its states, by running small clips built in code and
 * reading back the state name, the height of a mesh and a journal of the moments that fired. The
 * fixture sets up a world with one animated object; a test then plays states or sets triggers,
 * steps frames of 0.1 s and compares. Two tests leave the fixture's controller aside: one gives a
 * button its own, the other samples a clip directly, with no animator.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/World.h"

namespace platform::animation {
namespace {

using ::testing::ElementsAre;

constexpr float kFrame = 0.1f;  // a tenth of a second keeps the times readable

// A checker whose mesh child is lifted by "ChipUp", held by "ChipHold" and put down by
// "ChipDown"; a button whose "ButtonTap" marks the moment its action runs.
struct Checker : ::testing::Test {
    World world;
    SceneObject* chip = world.CreateObject("Chip");
    SceneObject* mesh = world.CreateObject("Mesh", chip);
    Animator* animator = nullptr;
    std::vector<std::string> moments;

    Checker() {
        // The clips meet at the same heights: the lift ends at 1, the hold starts and ends there,
        // and the drop starts there. A gap would show as a jump when one follows another or the
        // hold wraps round.
        auto up = std::make_shared<AnimationClip>("ChipUp", 0.5f);
        up->Position("Mesh", {{0.0f, {0, 0, 0}}, {0.5f, {0, 1, 0}}})
            .Event(0.0f, "Lift", "start")
            .Event(0.25f, "Lift", "half")
            .Event(0.5f, "Lift", "end");
        auto hold = std::make_shared<AnimationClip>("ChipHold", 0.4f, true);
        hold->Position("Mesh", {{0.0f, {0, 1, 0}}, {0.2f, {0, 1.2f, 0}}, {0.4f, {0, 1, 0}}})
            .Event(0.2f, "Bob");
        auto down = std::make_shared<AnimationClip>("ChipDown", 0.2f);
        down->Position("Mesh", {{0.0f, {0, 1, 0}}, {0.2f, {0, 0, 0}}});
        auto controller = std::make_shared<AnimatorController>();
        // The third argument names the state that follows when the clip ends, so the lift runs
        // into the hold by itself. The hold loops and is left by the "Drop" trigger instead.
        controller->AddState("Idle", nullptr)
            .AddState("ChipUp", up, "ChipHold")
            .AddState("ChipHold", hold)
            .AddState("ChipDown", down)
            .AddTransition("ChipHold", "Drop", "ChipDown")
            .AddTransition("", "Reset", "Idle");
        animator = chip->AddComponent<Animator>(controller);
        // Each entry carries the state that is current during the callback, so a moment reported
        // only after the state had changed would appear under the wrong name.
        animator->eventReached.Add([this](Animator& a, const AnimationEvent& e) {
            moments.push_back(a.currentState() + ":" + e.function + "(" + e.parameter + ")");
        });
    }
    void Frames(int n) { StepFrames(world, static_cast<std::uint64_t>(n), kFrame); }
    float Height() const { return mesh->transform.localPosition.y; }
};

TEST_F(Checker, StartsInTheDefaultStateAndPlaysFromTheFirstFrame) {
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");

    animator->Play("ChipUp");
    EXPECT_FLOAT_EQ(Height(), 0.0f) << "the first frame shows at once";
    Frames(2);
    EXPECT_NEAR(Height(), 0.4f, 1e-5f);
    animator->Play("ChipUp");  // again, while it plays: from its first frame
    EXPECT_FLOAT_EQ(Height(), 0.0f);
    Frames(5);
    EXPECT_NEAR(Height(), 1.0f, 1e-5f);
    EXPECT_EQ(animator->currentState(), "ChipHold") << "a clip that ends goes on to its next";
    Frames(1);
    EXPECT_NEAR(Height(), 1.1f, 1e-5f);
    // The hold has now run 0.5 s, which is 0.1 s into its second round of 0.4 s, hence the same
    // height as four frames earlier.
    Frames(4);
    EXPECT_NEAR(Height(), 1.1f, 1e-5f) << "a looping clip wraps round";
}

TEST_F(Checker, TriggersTakeTheirTransitionOnceAndWaitForAStateThatHasOne) {
    animator->SetTrigger("Drop");  // no transition from the default state
    Frames(2);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_TRUE(animator->IsTriggerSet("Drop"));

    // "Drop" is still waiting from before, so the first frame of the hold takes it.
    animator->Play("ChipHold");
    Frames(1);
    EXPECT_EQ(animator->currentState(), "ChipDown");
    EXPECT_FALSE(animator->IsTriggerSet("Drop")) << "taken, so used up";

    animator->SetTrigger("Reset");  // from any state
    // Withdrawn before a frame could act on it, so the state must stay.
    animator->ResetTrigger("Reset");
    Frames(1);
    EXPECT_EQ(animator->currentState(), "ChipDown");
    animator->SetTrigger("Reset");
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");

    animator->Play("Nowhere");
    EXPECT_EQ(animator->currentState(), "Idle") << "unknown states are ignored";
}

TEST_F(Checker, MarkedMomentsFireOnceWhenPlaybackPassesThem) {
    animator->Play("ChipUp");
    // At 0.2 s the mark at 0 has passed and the one at 0.25 has not; the next frame, at 0.3,
    // passes it.
    Frames(2);
    EXPECT_THAT(moments, ElementsAre("ChipUp:Lift(start)"));
    Frames(1);
    EXPECT_THAT(moments, ElementsAre("ChipUp:Lift(start)", "ChipUp:Lift(half)"));
    moments.clear();
    Frames(2);  // reaches the end (0.5) and moves on
    EXPECT_THAT(moments, ElementsAre("ChipUp:Lift(end)"));
    moments.clear();
    Frames(8);  // two rounds of the hold
    EXPECT_THAT(moments, ElementsAre("ChipHold:Bob()", "ChipHold:Bob()"));

    moments.clear();
    animator->Play("ChipUp");
    // The clip uses only 0.5 of this second. The exact list below also shows that the other half
    // does not fire the hold's moment at 0.2 within the same call.
    animator->Advance(1.0f);  // one long frame passes every moment of the clip
    EXPECT_THAT(moments,
                ElementsAre("ChipUp:Lift(start)", "ChipUp:Lift(half)", "ChipUp:Lift(end)"));
}

TEST_F(Checker, AMomentsCallbackMayPlayAnotherState) {
    // A button's tap animation calls back at its marked moment, and the handler may restart it.
    int taps = 0;
    auto tap = std::make_shared<AnimationClip>("ButtonTap", 0.3f);
    tap->Scale("", {{0.0f, glm::vec3(1.0f)}, {0.3f, glm::vec3(0.9f)}})
        .Event(0.1f, "OnButtonAnimation", "ButtonTap", [&](Animator& a, const AnimationEvent& e) {
            EXPECT_EQ(e.parameter, "ButtonTap");
            // Only the first tap restarts the clip. Restarting on each one would hold it at 0.1 s,
            // and "Normal" would not be reached.
            if (++taps == 1) a.Play("ButtonTap");
        });
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Normal", nullptr).AddState("ButtonTap", tap, "Normal");
    SceneObject* button = world.CreateObject("Button");
    auto* buttonAnimator = button->AddComponent<Animator>(controller);
    buttonAnimator->Play("ButtonTap");
    Frames(1);
    EXPECT_EQ(taps, 1);
    // Had the clip simply gone on, the scale would be about 0.967 here, a third of the way to 0.9.
    EXPECT_FLOAT_EQ(button->transform.localScale.x, 1.0f) << "restarted at its first frame";
    Frames(1);
    EXPECT_EQ(taps, 2) << "the replay reaches the moment again";
    Frames(2);
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(buttonAnimator->currentState(), "Normal");
}

TEST(AnimationClip, FloatAndFrameTracksHandTheirValuesToTheSetter) {
    World world;
    SceneObject* sprite = world.CreateObject("Sprite");
    // Neither track can produce -1, so a setter that is not called is noticed.
    float alpha = -1.0f;
    int frame = -1;
    AnimationClip clip("Sparkle", 1.0f);
    clip.Float(
            "", [&](SceneObject&, float v) { alpha = v; }, {{0.0f, 0.0f}, {1.0f, 1.0f}},
            Interpolation::Smooth)
        .Frames(
            "", [&](SceneObject&, int f) { frame = f; }, 4, 0.25f)
        .Position("Missing/Child", {{0.0f, glm::vec3(1.0f)}});
    struct Case {
        float time, alpha;
        int frame;
    };
    // Smooth follows 3t² - 2t³: at 0.24 that is 0.1728 - 0.0276 = 0.1452. Frames last 0.25 s, so
    // 0.5 shows frame 2. Time 2.0 is past the end and keeps the last value and frame 3.
    for (const Case& c : {Case{0.0f, 0.0f, 0}, Case{0.24f, 0.1452f, 0}, Case{0.5f, 0.5f, 2},
                          Case{0.99f, 0.9997f, 3}, Case{2.0f, 1.0f, 3}}) {
        // The track whose child does not exist must not keep the other two from being applied.
        clip.Sample(*sprite, c.time);
        EXPECT_NEAR(alpha, c.alpha, 1e-3f) << c.time;
        EXPECT_EQ(frame, c.frame) << c.time;
    }
    EXPECT_THROW(AnimationClip("Bad", 1.0f).Position("", {}), std::invalid_argument);
}

}  // namespace
}  // namespace platform::animation
