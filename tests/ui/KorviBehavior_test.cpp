/*
 * Builds small object trees in a fresh world and checks how a script finds children, obtains their
 * KorviObject, runs delayed actions, prints and measures itself. Lookups come in two forms: member
 * calls read a name map that is built once, and static calls search the tree anew from a given
 * object. Time moves only when a test steps the world, so delays can be checked by frame number.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"
#include "ui/KorviBehavior.h"
#include "ui/KorviObject.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Adds nothing to the base, so the tests see the base behaviour alone.
class Script : public KorviBehavior {};
// The class name matters: the typed lookup without a name searches for a child called "Marker".
class Marker : public platform::Component {};

// The world must stay the first member, because root and script are created from it in declaration
// order and it must outlive them.
struct KorviBehaviorTest : ::testing::Test {
    platform::World world;
    platform::SceneObject* root = world.CreateObject("Menu");
    Script* script = root->AddComponent<Script>();

    // A null parent puts the object outside the Menu tree, so destroying root leaves it alone.
    platform::SceneObject* Add(const std::string& name, platform::SceneObject* parent) {
        return world.CreateObject(name, parent);
    }
};

// Menu ─ Panel ─ Dup(first) ─ Dup(nested)
//      └ Footer ─ Dup(last)
TEST_F(KorviBehaviorTest, NameMapHoldsTheLastInPreOrderWhileTheSearchFindsTheFirst) {
    auto* panel = Add("Panel", root);
    auto* first = Add("Dup", panel);
    auto* nested = Add("Dup", first);
    auto* footer = Add("Footer", root);
    auto* last = Add("Dup", footer);

    // The map is filled in the order Panel, first, nested, Footer, last, and a later entry
    // replaces an earlier one of the same name. Five descendants therefore leave three entries,
    // with "Dup" leading to last.
    EXPECT_EQ(script->GetChild("Dup"), last);
    EXPECT_EQ(KorviBehavior::GetChild("Dup", root), first);
    // The search leaves out its starting object: starting from first, which is itself named Dup,
    // it returns nested.
    EXPECT_EQ(KorviBehavior::GetChild("Dup", first), nested);
    EXPECT_EQ(KorviBehavior::GetChild("Dup", footer), last);
    EXPECT_EQ(script->children().size(), 3u);  // Panel, Dup, Footer; never the root itself
    EXPECT_FALSE(script->children().ContainsKey("Menu"));
    EXPECT_EQ(KorviBehavior::GetChild("dup", root), nullptr);  // case-sensitive
    EXPECT_EQ(KorviBehavior::GetChild("Dup", nullptr), nullptr);
}

TEST_F(KorviBehaviorTest, TheMapIsBuiltOnceLaterChildrenAreFoundOnlyBySearch) {
    auto* early = Add("Early", root);
    // This first lookup builds the map, so Early has to exist before it and Late has to be added
    // after it.
    EXPECT_EQ(script->GetChild("Early"), early);

    auto* late = Add("Late", root);
    // A name the map lacks makes the member GetChild throw, while GetKorviChild answers null for
    // the same name.
    EXPECT_THROW(script->GetChild("Late"), std::out_of_range);
    EXPECT_EQ(script->GetKorviChild("Late"), nullptr);
    EXPECT_EQ(KorviBehavior::GetChild("Late", root), late);
    EXPECT_EQ(late->GetComponent<KorviObject>(), nullptr);

    // A destroyed object keeps its entry, which no longer leads anywhere.
    world.Destroy(early);
    // Destruction is completed by the frame step. The map keeps the key, so the lookups below
    // return null instead of throwing.
    platform::StepFrames(world, 1);
    EXPECT_TRUE(script->children().ContainsKey("Early"));
    EXPECT_EQ(script->GetChild("Early"), nullptr);
    EXPECT_EQ(script->GetKorviChild("Early"), nullptr);

    // children() gives a const reference and Rescan changes the map, hence the cast. Rescanning is
    // what brings Late in.
    KorviBehavior::Children& map = const_cast<KorviBehavior::Children&>(script->children());
    map.Rescan();
    EXPECT_EQ(script->GetChild("Late"), late);
}

TEST_F(KorviBehaviorTest, TypedGetChildFailsWithTheExactMessage) {
    auto* holder = Add("Holder", root);
    auto* marker = holder->AddComponent<Marker>();
    auto* plain = Add("Plain", holder);
    // A child named like its component type, for the lookup without a name below.
    Add("Marker", root)->AddComponent<Marker>();

    EXPECT_EQ(script->GetChild<Marker>("Holder"), marker);
    // A child that exists but lacks the component gives null. Only a missing child raises the
    // exception.
    EXPECT_EQ(script->GetChild<Marker>("Plain"), nullptr);
    EXPECT_EQ(script->GetChild<Marker>("Plain", root), nullptr);
    EXPECT_EQ(script->GetChild<Marker>("Holder", root), marker);
    // Without a name the type's own name is the child's name.
    EXPECT_EQ(script->GetChild<Marker>(),
              KorviBehavior::GetChild("Marker", root)->GetComponent<Marker>());
    EXPECT_NE(plain, nullptr);

    // The third lookup fails although Holder exists: plain lies below Holder, and the search goes
    // only downwards from its starting object.
    for (auto lookup :
         std::vector<std::function<void()>>{[&] { script->GetChild<Marker>("Missing"); },
                                            [&] { script->GetChild<Marker>("Missing", root); },
                                            [&] { script->GetChild<Marker>("Holder", plain); }}) {
        try {
            lookup();
            ADD_FAILURE() << "no failure";
        } catch (const ChildNotFoundException& e) {
            EXPECT_THAT(e.what(), ::testing::AnyOf(std::string("No child with name 'Missing'"),
                                                   std::string("No child with name 'Holder'")));
        }
    }
}

TEST_F(KorviBehaviorTest, GetKorviChildAddsOneKorviObjectAndReusesIt) {
    auto* list = Add("List", root);
    auto* item = Add("Item", list);

    // Item has no KorviObject yet, so this call adds one. The later calls, through the map and
    // through the search, must return that same component, which leaves a count of one.
    KorviObject* added = script->GetKorviChild("Item");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(&added->object(), item);
    EXPECT_EQ(script->GetKorviChild("Item"), added);
    EXPECT_EQ(KorviBehavior::GetKorviChild("Item", list), added);
    EXPECT_EQ(item->GetComponents<KorviObject>().size(), 1u);

    KorviObject* listObject = KorviBehavior::GetKorviChild("List", root);
    EXPECT_EQ(KorviBehavior::GetKorviChild("Item", listObject), added);
    EXPECT_EQ(KorviBehavior::GetKorviChild("Missing", listObject), nullptr);
    // The cast picks the overload, since a bare nullptr would fit both the SceneObject and the
    // KorviObject version.
    EXPECT_EQ(KorviBehavior::GetKorviChild("Item", static_cast<KorviObject*>(nullptr)), nullptr);
    EXPECT_EQ(script->GetKorviChild("Missing"), nullptr);
}

TEST_F(KorviBehaviorTest, KorviObjectIsLookedUpNotAddedAndRefilledAfterDestruction) {
    // Asking for the script's own KorviObject adds nothing, unlike GetKorviChild. The empty answer
    // must not be remembered either, as the component added next has to be found.
    EXPECT_EQ(script->GetKorviObject(), nullptr);
    EXPECT_EQ(root->GetComponent<KorviObject>(), nullptr);

    auto* first = root->AddComponent<KorviObject>();
    EXPECT_EQ(script->GetKorviObject(), first);
    // The destroyed component stays attached until the frame ends, so for a moment root carries
    // both. The cached pointer to first must be dropped at once, without waiting for the step.
    world.Destroy(first);
    auto* second = root->AddComponent<KorviObject>();
    EXPECT_EQ(script->GetKorviObject(), second);  // the same frame: the doomed one is skipped
    platform::StepFrames(world, 1);
    EXPECT_EQ(script->GetKorviObject(), second);
}

struct PerformTest : KorviBehaviorTest {
    std::vector<std::pair<int, std::uint64_t>> calls;  // (n, frame)
    // The returned function writes into this fixture, so it must not be called after the test
    // ends. It stores the repeat number it receives and the current frame.
    std::function<void(std::int32_t)> Record() {
        return [this](std::int32_t n) { calls.emplace_back(n, world.time().frameCount); };
    }
};

TEST_F(PerformTest, DelayedActionFiresOnceOnTime) {
    script->PerformWithDelay(0.1f, [this] { calls.emplace_back(0, world.time().frameCount); });
    platform::StepSeconds(world, 1.0);
    // At 60 frames a second, 0.1 s is six frames, so the single call comes on frame 6 and the rest
    // of the second adds none.
    EXPECT_THAT(calls, ElementsAre(Pair(0, 6)));
}

TEST_F(PerformTest, DelayedActionsNeverFireAfterTheirScriptDiesOrStops) {
    // The scripts sit on separate objects so that each loses its action in a different way: root
    // and other are destroyed, hidden is deactivated and stopped has its routines stopped.
    auto* other = Add("Other", nullptr)->AddComponent<Script>();
    auto* hidden = Add("Hidden", nullptr)->AddComponent<Script>();
    auto* stopped = Add("Stopped", nullptr)->AddComponent<Script>();
    script->PerformWithDelay(0.1f, [this] { calls.emplace_back(1, 0); });
    other->PerformWithDelay(0.1f, Record(), 3);
    hidden->PerformWithDelay(0.1f, [this] { calls.emplace_back(2, 0); });
    stopped->PerformWithDelay(0.1f, [this] { calls.emplace_back(3, 0); });

    // Half the delay passes first, so all four actions are still waiting when they are cut off.
    platform::StepSeconds(world, 0.05);
    world.Destroy(root);
    world.Destroy(&other->object());
    hidden->object().SetActive(false);
    stopped->StopAllRoutines();
    platform::StepSeconds(world, 1.0);
    // Switching the object back on must not revive the action that was dropped when it was
    // switched off.
    hidden->object().SetActive(true);
    platform::StepSeconds(world, 1.0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(PerformTest, RepeatedActionCountsFromOne) {
    script->PerformWithDelay(0.5f, Record(), 3);
    platform::StepSeconds(world, 3.0);
    // 0.5 s is 30 frames, so the calls fall on frames 30, 60 and 90, numbered from 1.
    EXPECT_THAT(calls, ElementsAre(Pair(1, 30), Pair(2, 60), Pair(3, 90)));

    calls.clear();
    // A count of zero leaves nothing to run, and the returned id is 0.
    EXPECT_EQ(script->PerformWithDelay(0.5f, Record(), 0), 0u);  // ends before any wait
    platform::StepSeconds(world, 1.0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(PerformTest, NegativeCountRepeatsUntilStopped) {
    // With no delay the action runs once a frame: 100 frames give 100 calls, and the ten frames
    // after the stop add none.
    platform::RoutineId id = script->PerformWithDelay(0.0f, Record(), -1);
    platform::StepFrames(world, 100);
    script->StopRoutine(id);
    platform::StepFrames(world, 10);
    ASSERT_EQ(calls.size(), 100u);
    EXPECT_EQ(calls.back().first, 100);
}

TEST_F(PerformTest, PerformGivesTheRoutineUnstartedForTheCallerToRun) {
    // Static, so no script owns the routine yet. The second that passes next shows that its delay
    // does not begin until a runner starts it.
    platform::Routine routine = KorviBehavior::Perform(0.1f, Record(), 2);
    platform::StepSeconds(world, 1.0);
    EXPECT_TRUE(calls.empty());
    auto* runner = Add("Runner", nullptr)->AddComponent<Script>();
    // The routine is moved into the runner, which drives it from here on. Two repeats of 0.1 s fit
    // easily into the second that follows.
    runner->StartRoutine(std::move(routine));
    platform::StepSeconds(world, 1.0);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(KorviBehaviorTest, PrintWritesTheObjectNameInBoldThenTheArguments) {
    // The capture must exist before the first print, since its lines are compared as a whole at
    // the end.
    platform::log::Capture log;
    // Typed empties: a null text, an empty optional and a null object must each print as "null",
    // like the bare nullptr in the first call.
    const char* noText = nullptr;
    std::optional<std::string> absent;
    platform::SceneObject* noObject = nullptr;
    script->print(1, nullptr, "a");
    script->print(absent, noText, noObject, std::optional<int>(4));
    script->print(0.5f, 2.25, true, std::string("s"), root, glm::vec3(1, 0.5f, -2), 'c');
    // Without arguments the bold name, colon and space are still written.
    script->print();
    EXPECT_THAT(
        log.Lines(),
        ElementsAre("<b>Menu</b>: 1, null, a", "<b>Menu</b>: null, null, null, 4",
                    "<b>Menu</b>: 0.5, 2.25, true, s, Menu, (1, 0.5, -2), c", "<b>Menu</b>: "));
}

TEST_F(KorviBehaviorTest, SizeIsTheLayoutRectangleElseTheMeshBoundsElseZero) {
    EXPECT_EQ(script->GetSize(), glm::vec3(0.0f));
    // The cast selects the SceneObject overload, as GetSize also takes a RectTransform.
    EXPECT_EQ(KorviBehavior::GetSize(static_cast<platform::SceneObject*>(nullptr)),
              glm::vec3(0.0f));

    auto* die = Add("Die", root);
    die->AddComponent<platform::render::MeshRenderer>(platform::render::meshes::Box({1, 2, 3}),
                                                      nullptr);
    // The parent's scale counts for a mesh: the 1 by 2 by 3 box measures 2 by 4 by 6.
    root->transform.localScale = glm::vec3(2.0f);
    EXPECT_EQ(KorviBehavior::GetSize(die), glm::vec3(2, 4, 6));

    // A layout rectangle comes first.
    auto* layout = die->AddComponent<platform::ui::RectTransform>();
    layout->SetSize({300, 120});
    // The rectangle gives its own layout size, so the parent's scale of 2 does not turn 300 into
    // 600, and the depth is 0.
    EXPECT_EQ(KorviBehavior::GetSize(die), glm::vec3(300, 120, 0));
    EXPECT_EQ(KorviBehavior::GetSize(layout), glm::vec3(300, 120, 0));
}

}  // namespace
