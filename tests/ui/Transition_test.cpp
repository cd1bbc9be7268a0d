/*
 * Runs the Transition routines on a host and checks the values they pass through, where they end
 * and what they announce. Start and completion go through two event lists that belong to
 * Transition itself, so a listener hears every transition unless it filters by name and object.
 * Nothing moves until the kit advances a frame, apart from what a routine does as it starts.
 * Tolerances in the timed checks allow for whole frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/ui/Image.h"
#include "tests/ui/UiTestKit.h"

namespace {

using platform::SceneObject;
using platform::ui::CanvasGroup;
using ui_testing::Kit;

struct Completion {
    std::string name;
    SceneObject* obj;
    double time;
};

// Records every completion with the game time it came at.
struct CompletionLog {
    explicit CompletionLog(Kit& kit) {
        // The listener keeps references to this log and to the kit, so both must outlive any
        // completion raised while it is registered.
        Transition::completedEvent.Add(
            TransitionEvent(this, "log", [this, &kit](const std::string& n, SceneObject* o) {
                events.push_back({n, o, kit.ui.world.time().time});
            }));
    }
    std::vector<Completion> events;
};

TEST(Transition, FadeOutEndsAtZeroAndAnnouncesItself) {
    Kit kit;
    SceneObject* o = kit.Object("Panel");
    auto* group = o->AddComponent<CanvasGroup>();
    CompletionLog log(kit);
    kit.host->StartRoutine(Transition::FadeOut(group, 0.25f));
    // Begins with the alpha before the fade, so the falling order is checked from the very start.
    std::vector<float> alphas{group->alpha};
    // The one-second limit ends the loop if the completion never comes, and the size check below
    // then fails.
    while (log.events.empty() && kit.ui.world.time().time < 1.0) {
        kit.ui.Frame();
        alphas.push_back(group->alpha);
    }
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].name, "FadeOut");
    EXPECT_EQ(log.events[0].obj, o);
    EXPECT_EQ(group->alpha, 0.0f);
    // Allows two and a half frames of lateness or earliness, as the routine can only end on a
    // frame.
    EXPECT_NEAR(log.events[0].time, 0.25, 2.5 / 60.0);
    // Read backwards the values must not fall, which means that forwards they never rise. Equal
    // neighbours are accepted.
    EXPECT_TRUE(std::is_sorted(alphas.rbegin(), alphas.rend())) << "falls steadily";
    // Roughly linear: halfway through, about half.
    EXPECT_NEAR(alphas[alphas.size() / 2], 0.5f, 0.12f);
}

TEST(Transition, MoveLocalAnnouncesStartBeforeMovingAndEndAfter) {
    Kit kit;
    SceneObject* o = kit.Object("Frame");
    std::vector<std::string> journal;
    // The address and the label together identify a listener; here both listeners share the
    // address and differ by label.
    Transition::startEvent.Add(
        TransitionEvent(&journal, "s", [&](const std::string& n, SceneObject* obj) {
            // The position is read while the event is being raised, so x=0 proves that the start
            // came before any movement and x=100 that the end came after the last step.
            journal.push_back("start " + n + (obj == o ? " o" : "") + " x=" +
                              std::to_string(static_cast<int>(o->transform.localPosition.x)));
        }));
    Transition::completedEvent.Add(
        TransitionEvent(&journal, "c", [&](const std::string& n, SceneObject* obj) {
            journal.push_back("done " + n + (obj == o ? " o" : "") + " x=" +
                              std::to_string(static_cast<int>(o->transform.localPosition.x)));
        }));
    kit.host->StartRoutine(Transition::MoveLocal(o, {100, 0, 0}, 0.2f));
    kit.Run(0.5);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"start MoveLocal o x=0", "done MoveLocal o x=100"}));
}

TEST(Transition, PropertiesListenersFilterByNameAndObject) {
    Kit kit;
    SceneObject* a = kit.Object("A");
    SceneObject* b = kit.Object("B");
    a->AddComponent<platform::ui::RectTransform>();
    b->AddComponent<platform::ui::RectTransform>();
    std::vector<std::string> calls;
    // The label is captured by value because the listener outlives this call, while calls is
    // shared by all of them.
    auto listener = [&](const char* label) {
        return TransitionEvent(&calls, label,
                               [&calls, label](const std::string& n, SceneObject* o) {
                                   calls.push_back(std::string(label) + ":" + n + ":" + o->name());
                               });
    };
    Transition::Properties pa;
    pa.transform = a;
    pa.scaleFactor = 2.0f;
    pa.time = 0.1f;
    pa.completeListener = listener("scaleA");
    // Copying keeps the factor and the time, so the two scalings differ only in target and
    // listener.
    Transition::Properties pb = pa;
    pb.transform = b;
    pb.completeListener = listener("scaleB");
    // Both run at once under the name "Scale" and finish together, so only the object can tell
    // their listeners apart.
    kit.host->StartRoutine(Transition::Scale(pa));
    kit.host->StartRoutine(Transition::Scale(pb));
    kit.Run(0.3);
    EXPECT_EQ(calls, (std::vector<std::string>{"scaleA:Scale:A", "scaleB:Scale:B"}));
    // A complete listener is used once: after its own transition has ended it is taken off the
    // shared list.
    EXPECT_EQ(Transition::completedEvent.Count(), 0u) << "both filters removed themselves";
    EXPECT_EQ(a->transform.localScale, glm::vec3(2.0f));

    // A MoveRect listener on A hears neither a MoveRect of B nor a Move of A.
    calls.clear();
    Transition::Properties pr;
    pr.rectTransform = a->GetComponent<platform::ui::RectTransform>();
    pr.newPosition = {10, 20, 0};
    // Longer than the two 0.1 s moves started below. After 0.2 s those have ended and this one has
    // not, so silence at that point shows that the listener ignored them both.
    pr.time = 0.3f;
    pr.completeListener = listener("rectA");
    kit.host->StartRoutine(Transition::MoveRect(pr));
    kit.host->StartRoutine(
        Transition::MoveRect(b->GetComponent<platform::ui::RectTransform>(), {5, 5}, 0.1f));
    kit.host->StartRoutine(Transition::Move(a, {1, 1, 0}, 0.1f));
    kit.Run(0.2);
    EXPECT_TRUE(calls.empty());
    kit.Run(0.3);
    EXPECT_EQ(calls, (std::vector<std::string>{"rectA:MoveRect:A"}));
    EXPECT_EQ(pr.rectTransform->anchoredPosition(), glm::vec2(10, 20));
}

TEST(Transition, ListenerIdentityAndRaiseSnapshot) {
    Kit kit;
    struct Target : platform::Component {
        int calls = 0;
        void On(const std::string&, SceneObject*) { ++calls; }
    };
    auto* t = kit.Object("T")->AddComponent<Target>();
    TransitionEventList list;
    // Equal registrations are not merged: the list holds two after these lines, and one removal
    // leaves one.
    list.Add(TransitionEvent::Bind(t, &Target::On));
    list.Add(TransitionEvent::Bind(t, &Target::On));
    // Built anew from the same object and function, it removes one registration.
    EXPECT_TRUE(list.Remove(TransitionEvent::Bind(t, &Target::On)));
    EXPECT_EQ(list.Count(), 1u);
    // Added during a raise: called from the next raise on.
    int late = 0;
    // Each raise makes this listener append another one while the list is being walked.
    list.Add(TransitionEvent(&late, "adder", [&](const std::string&, SceneObject*) {
        list.Add(TransitionEvent(&late, "late", [&](const std::string&, SceneObject*) { ++late; }));
    }));
    list.Raise("X", nullptr);
    // One call, because one of the two equal registrations was removed.
    EXPECT_EQ(t->calls, 1);
    EXPECT_EQ(late, 0);
    list.Raise("X", nullptr);
    // The second raise calls the listener added during the first and appends another, which is not
    // called yet, so the count is 1 and not 2.
    EXPECT_EQ(late, 1);
    // A destroyed target is skipped.
    kit.ui.world.Destroy(&t->object());
    kit.ui.Frame();
    // Passes if the raise does not call into the destroyed component. t must not be read from here
    // on.
    list.Raise("X", nullptr);
}

TEST(Transition, PulseSwingsAroundItsStartForEver) {
    Kit kit;
    SceneObject* o = kit.Object("Key");
    // A range of 0.03 is split evenly around the starting scale of 1, giving 0.985 to 1.015.
    kit.host->StartRoutine(Transition::Pulse(o, 0.9f, 0.03f, 0.03f));
    float hi = 1.0f, lo = 1.0f;
    std::vector<char> turns;  // 'H' at a top, 'L' at a bottom
    // Five seconds of frames, long enough for many swings, since the pulse has no end of its own.
    for (int i = 0; i < 60 * 5; ++i) {
        kit.ui.Frame();
        const glm::vec3 s = o->transform.localScale;
        EXPECT_EQ(s.z, 1.0f);
        EXPECT_EQ(s.x, s.y);
        hi = std::max(hi, s.x);
        lo = std::min(lo, s.x);
        // A turn is noted only when it differs from the last one, so several frames near the same
        // extreme count once.
        if (std::abs(s.x - 1.015f) < 1e-5f && (turns.empty() || turns.back() != 'H'))
            turns.push_back('H');
        if (std::abs(s.x - 0.985f) < 1e-5f && (turns.empty() || turns.back() != 'L'))
            turns.push_back('L');
    }
    EXPECT_NEAR(hi, 1.015f, 1e-5f);
    EXPECT_NEAR(lo, 0.985f, 1e-5f);
    // The first turn is at the top, so the pulse grows before it shrinks.
    EXPECT_EQ(std::string(turns.begin(), turns.end()).substr(0, 4), "HLHL");
}

TEST(Transition, ShakeAndBlinkSwingUntilStopped) {
    Kit kit;
    SceneObject* o = kit.Object("Dice");
    o->transform.localPosition = {10, 20, 5};
    // Offsets are measured from here, so the checks do not depend on where the object stands.
    const glm::vec3 start = o->Position();
    auto* image = kit.Object("Arrow")->AddComponent<platform::ui::Image>();
    auto* group = kit.Object("Hint")->AddComponent<CanvasGroup>();
    // Starts in the middle, unlike the image, to show that the swing still reaches both 0 and 1.
    group->alpha = 0.5f;
    // The ranges 4 and 2 are full widths, so x moves by 2 and y by 1 to each side.
    const auto shake = kit.host->StartRoutine(Transition::Shake(o, 0.1f, 4.0f, 2.0f));
    kit.host->StartRoutine(Transition::Blink(image, 0.2f));
    kit.host->StartRoutine(Transition::Blink(group, 0.2f));
    // The starting extremes lie outside any real offset, so the first frame replaces them.
    glm::vec3 lo(1e9f), hi(-1e9f);
    float imageLo = 1, imageHi = 0, groupLo = 1, groupHi = 0;
    for (int i = 0; i < 120; ++i) {
        kit.ui.Frame();
        const glm::vec3 p = o->Position() - start;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        imageLo = std::min(imageLo, image->color.a);
        imageHi = std::max(imageHi, image->color.a);
        groupLo = std::min(groupLo, group->alpha);
        groupHi = std::max(groupHi, group->alpha);
    }
    // Half the range each side of where it started; z untouched.
    EXPECT_NEAR(lo.x, -2.0f, 1e-3f);
    EXPECT_NEAR(hi.x, 2.0f, 1e-3f);
    EXPECT_NEAR(lo.y, -1.0f, 1e-3f);
    EXPECT_NEAR(hi.y, 1.0f, 1e-3f);
    EXPECT_EQ(lo.z, 0.0f);
    EXPECT_EQ(hi.z, 0.0f);
    EXPECT_EQ(imageLo, 0.0f);
    EXPECT_EQ(imageHi, 1.0f);
    // A group starting below 1 goes up first, then swings between 0 and 1.
    EXPECT_EQ(groupLo, 0.0f);
    EXPECT_EQ(groupHi, 1.0f);
    kit.host->StopRoutine(shake);
    const glm::vec3 stopped = o->Position();
    kit.Run(0.2);
    // Stopping leaves the object where the shake had brought it; it is not put back to its start.
    EXPECT_EQ(o->Position(), stopped);
}

TEST(Transition, BounceDampsItsPeaksAndEnds) {
    Kit kit;
    SceneObject* o = kit.Object("Chest");
    const auto id = kit.host->StartRoutine(Transition::Bounce(o, 0.2f, 0.05f, 0.5f));
    std::vector<float> peaks;
    float previous = 1.0f;
    bool rising = true;
    // Ends with the routine, or after ten seconds if it never finishes, which the check after the
    // loop reports.
    for (int i = 0; i < 60 * 10 && kit.host->IsRoutineRunning(id); ++i) {
        kit.ui.Frame();
        const float x = o->transform.localScale.x;
        // A peak is the last value before the scale begins to fall. Equal values count as still
        // rising, so a flat top is recorded once.
        if (rising && x < previous) peaks.push_back(previous);
        rising = x >= previous;
        previous = x;
    }
    EXPECT_FALSE(kit.host->IsRoutineRunning(id));
    ASSERT_GE(peaks.size(), 3u);
    // Each peak stands half as far above 1 as the one before: 0.2, then 0.1, then 0.05.
    EXPECT_NEAR(peaks[0], 1.2f, 1e-4f);
    EXPECT_NEAR(peaks[1], 1.1f, 1e-4f);
    EXPECT_NEAR(peaks[2], 1.05f, 1e-4f);
    // The end is exact, with no remainder of the last swing left in the scale.
    EXPECT_EQ(o->transform.localScale, glm::vec3(1.0f));
}

TEST(Transition, RotatePerComponentThroughTheMiddle) {
    Kit kit;
    SceneObject* o = kit.Object("Spark");
    o->transform.localRotation = Transition::FromEulerAngles({0, 0, 350});
    // From 350 to 10 the short way would be 20 degrees through 0. Interpolating the angle as a
    // plain number goes down 340 degrees instead, past 180.
    kit.host->StartRoutine(Transition::Rotate(o, {0, 0, 10}, 0.5f));
    bool passedMiddle = false;
    for (int i = 0; i < 60; ++i) {
        kit.ui.Frame();
        const float z = Transition::EulerAngles(o->Rotation()).z;
        // At an even pace the turn covers about 11 degrees a frame, so a window of 60 degrees
        // cannot be stepped over.
        if (z > 150.0f && z < 210.0f) passedMiddle = true;
    }
    EXPECT_TRUE(passedMiddle);
    EXPECT_NEAR(Transition::EulerAngles(o->Rotation()).z, 10.0f, 1e-3f);
}

TEST(Transition, AnyCallsFromStartToFinish) {
    Kit kit;
    std::vector<std::pair<float, float>> calls;
    kit.host->StartRoutine(
        Transition::Any(0.0f, 1.0f, 0.5f, [&](float v, float e) { calls.emplace_back(v, e); }));
    kit.Run(1.0);
    ASSERT_GT(calls.size(), 10u);
    // The callback is first called with the starting value and zero elapsed, before any change.
    EXPECT_EQ(calls.front(), std::make_pair(0.0f, 0.0f));
    // The last value is compared with a tolerance, and the loop below checks that no call goes
    // backwards.
    EXPECT_TRUE(Transition::Approximately(calls.back().first, 1.0f));
    for (std::size_t i = 1; i < calls.size(); ++i)
        EXPECT_GE(calls[i].first, calls[i - 1].first);
}

TEST(Transition, DestroyedTargetEndsQuietly) {
    Kit kit;
    SceneObject* o = kit.Object("Img");
    auto* image = o->AddComponent<platform::ui::Image>();
    // Starts transparent, so that the fade has the full way to go.
    image->color.a = 0.0f;
    CompletionLog log(kit);
    const auto id = kit.host->StartRoutine(Transition::FadeIn(image, 0.3f));
    kit.Run(0.1);
    // A third of the fade has run, so the routine loses its image halfway through its work.
    kit.ui.world.Destroy(o);
    kit.Run(0.5);
    // No completion is announced for a destroyed target, and the routine ends instead of running
    // on.
    EXPECT_TRUE(log.events.empty());
    EXPECT_FALSE(kit.host->IsRoutineRunning(id));
    // A zero duration sets the value and completes at once.
    SceneObject* p = kit.Object("Now");
    // No frame is run before the checks, so the value and the completion must both come from
    // StartRoutine itself.
    kit.host->StartRoutine(Transition::Scale(p, 3.0f, 0.0f));
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(p->transform.localScale, glm::vec3(3.0f));
}

}  // namespace
