/*
 * Fixes the order in which a world calls the hooks of its components, and how that order holds up
 * when the tree changes, hooks throw or objects are destroyed. Most tests build a small tree, step
 * the world by hand and compare a journal that the components write into. Creating and enabling
 * act at once, while starting, updating and the end of destroyed objects belong to a step. The
 * journal is therefore checked both before and after stepping.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "tests/platform/core/Recorder.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using testing::Recorder;

constexpr double kStep = 1.0 / 60.0;

TEST(WorldHooks, CreateOnAddStartBeforeFirstUpdateDestroyAtEndOfFrame) {
    std::vector<std::string> journal;  // outlives the world, whose end destroys recorders
    World world;
    SceneObject* o = world.CreateObject("A");
    o->AddComponent<Recorder>(&journal, "a");
    // Adding the component already runs these two hooks; the start waits for the first step.
    EXPECT_THAT(journal, ElementsAre("a:Create", "a:Enable"));

    world.Step(kStep);
    world.Step(kStep);
    EXPECT_THAT(journal, ElementsAre("a:Create", "a:Enable", "a:Start", "a:Update", "a:Update"));

    journal.clear();
    ObjectRef<SceneObject> ref(o);
    world.Destroy(o);
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    EXPECT_TRUE(journal.empty());
    // The object is gone after this step, so from here on only the reference may be asked about
    // it, not the plain pointer.
    world.Step(kStep);
    EXPECT_THAT(journal, ElementsAre("a:Disable", "a:Destroy"))
        << "a destroyed object gets no more steps";
    EXPECT_FALSE(ref);
}

TEST(WorldHooks, ConstructionDefersCreateUntilTheTreeIsConfigured) {
    std::vector<std::string> journal;  // outlives the world, whose end destroys recorders
    World world;
    // Remembers what its value was when OnCreate ran; -1 would mean that it never ran.
    struct Configured : Component {
        int value = 0;
        int seenAtCreate = -1;
        void OnCreate() override { seenAtCreate = value; }
    };
    Configured* c = nullptr;
    // Outside such a block, adding the component would run OnCreate at once, before the next line
    // could set the value, and 0 would be seen.
    world.Construct([&] {
        c = world.CreateObject("A")->AddComponent<Configured>();
        c->value = 7;
    });
    EXPECT_EQ(c->seenAtCreate, 7);
}

TEST(WorldHooks, InactiveObjectsGetNoStepsAndCreateOnFirstActivation) {
    std::vector<std::string> journal;  // outlives the world, whose end destroys recorders
    World world;
    SceneObject* parent = world.CreateObject("Parent");
    SceneObject* child = world.CreateObject("Child", parent);
    parent->SetActive(false);
    // The child keeps its own flag and is inactive only through its parent, so waking the parent
    // is enough to bring it back.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    child->AddComponent<Recorder>(&journal, "c");
    world.Step(kStep);
    EXPECT_TRUE(journal.empty());

    parent->SetActive(true);
    world.Step(kStep);
    EXPECT_THAT(journal, ElementsAre("c:Create", "c:Enable", "c:Start", "c:Update"));

    journal.clear();
    parent->SetActive(false);
    world.Step(kStep);
    EXPECT_THAT(journal, ElementsAre("c:Disable"));
}

TEST(WorldHooks, DisabledComponentSkipsStepsButObjectStaysActive) {
    std::vector<std::string> journal;  // outlives the world, whose end destroys recorders
    World world;
    auto* r = world.CreateObject("A")->AddComponent<Recorder>(&journal, "a");
    // Disabling comes before the first step, so neither a start nor an update may follow.
    r->SetEnabled(false);
    world.Step(kStep);
    EXPECT_THAT(journal, ElementsAre("a:Create", "a:Enable", "a:Disable"));
}

TEST(WorldHooks, ComponentAddedDuringUpdateStartsNextFrame) {
    std::vector<std::string> journal;  // outlives the world, whose end destroys recorders
    World world;
    struct Spawner : Component {
        std::vector<std::string>* journal;
        bool done = false;
        void OnUpdate() override {
            // Without this guard each frame would add another recorder and the journal would keep
            // growing.
            if (done) return;
            done = true;
            object().AddComponent<Recorder>(journal, "late");
        }
    };
    auto* s = world.CreateObject("A")->AddComponent<Spawner>();
    // Must be set before the first step, since the update passes this pointer on.
    s->journal = &journal;
    world.Step(kStep);
    EXPECT_THAT(journal, ElementsAre("late:Create", "late:Enable"));
    world.Step(kStep);
    EXPECT_THAT(journal, ElementsAre("late:Create", "late:Enable", "late:Start", "late:Update"));
}

// Frames keep the list of components to step until the tree changes. Every kind of change, made
// between frames or by a step in the middle of one, shows in the next frame's steps; within the
// frame it is made in, the steps still run over the tree as the frame found it.
TEST(WorldHooks, EachFrameStepsTheTreeAsItIsNow) {
    // Writes its label on each update and can carry one change to the tree, to be made from inside
    // a step.
    struct Noter : Component {
        std::vector<std::string>* journal = nullptr;
        std::string label;
        std::function<void()> once;
        void OnUpdate() override {
            journal->push_back(label);
            // Taking the function out before calling it makes the change happen once. It also
            // keeps the function alive in a local while the change rearranges the tree or steps
            // the world again.
            if (auto change = std::exchange(once, nullptr)) change();
        }
    };
    // A world of two roots with one child each, all with a noter. Each check builds a new one, so
    // a change cannot leak into the next case.
    struct Tree {
        std::vector<std::string> journal;  // outlives the world, whose end destroys the noters
        World world;
        SceneObject* a = world.CreateObject("A");
        SceneObject* a1 = world.CreateObject("A1", a);
        SceneObject* b = world.CreateObject("B");
        SceneObject* b1 = world.CreateObject("B1", b);
        Tree() {
            for (SceneObject* o : {a, a1, b, b1})
                Note(o, o->name());
        }
        Noter* Note(SceneObject* o, std::string label) {
            auto* n = o->AddComponent<Noter>();
            n->journal = &journal;
            n->label = std::move(label);
            return n;
        }
        // Steps once and returns only the labels of that step, in the order the components ran.
        std::vector<std::string> Frame() {
            journal.clear();
            world.Step(kStep);
            return journal;
        }
    };
    using Names = std::vector<std::string>;
    struct Case {
        const char* change;
        std::function<void(Tree&)> apply;
        Names next;  // the steps of the next frame
    };
    // Steps go depth first: a parent, then its children, then the next sibling. So moving B1 under
    // A gives A, A1, B1, B, and turning A1 into a root puts it last, after B and B1.
    const Case cases[] = {
        {"none", [](Tree&) {}, {"A", "A1", "B", "B1"}},
        {"object added",
         [](Tree& t) { t.Note(t.world.CreateObject("A2", t.a), "A2"); },
         {"A", "A1", "A2", "B", "B1"}},
        {"component added", [](Tree& t) { t.Note(t.a1, "A1'"); }, {"A", "A1", "A1'", "B", "B1"}},
        {"object destroyed", [](Tree& t) { t.world.Destroy(t.a1); }, {"A", "B", "B1"}},
        {"component destroyed",
         [](Tree& t) { t.world.Destroy(t.b->GetComponent<Component>()); },
         {"A", "A1", "B1"}},
        {"deactivated", [](Tree& t) { t.b->SetActive(false); }, {"A", "A1"}},
        {"reactivated",
         [](Tree& t) {
             // The step in between lets a frame pass without A and A1, so their return has to be
             // noticed as a second change. When this case is applied from inside an update, that
             // step runs within another one.
             t.a->SetActive(false);
             t.world.Step(kStep);
             t.a->SetActive(true);
         },
         {"A", "A1", "B", "B1"}},
        {"reparented", [](Tree& t) { t.b1->SetParent(t.a); }, {"A", "A1", "B1", "B"}},
        {"made a root", [](Tree& t) { t.a1->SetParent(nullptr); }, {"A", "B", "B1", "A1"}},
        {"reordered", [](Tree& t) { t.b->SetSiblingIndex(0); }, {"B", "B1", "A", "A1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        {
            Tree t;
            // The first frame lets the world build its list, so the change has to update a list
            // that already exists.
            t.Frame();
            c.apply(t);
            EXPECT_EQ(t.Frame(), c.next) << "made between frames";
        }
        {
            Tree t;
            t.Frame();
            t.a->GetComponent<Noter>()->once = [&] { c.apply(t); };
            // The change is made during this frame, whose own steps are not compared here; the
            // next frame must show it.
            t.Frame();
            EXPECT_EQ(t.Frame(), c.next) << "made by the first step of a frame";
        }
    }
    // Within its frame a change leaves the list alone: a later object that went inactive is
    // skipped, one that moved is stepped where it was.
    {
        Tree t;
        t.Frame();
        t.a->GetComponent<Noter>()->once = [&] {
            t.b->SetActive(false);
            t.a1->SetParent(nullptr);
        };
        // B went inactive, so it and B1 are skipped. A1 is now a root behind B, yet still runs
        // right after A.
        EXPECT_EQ(t.Frame(), (Names{"A", "A1"}));
    }
}

// Frames pass by the components whose classes have no OnStart or OnUpdate of their own; every
// way of having one, however it is declared, is still stepped.
struct Counted : Component {
    // Both pointers must be set before the first step, because the hooks below write through them
    // unchecked.
    int* updates = nullptr;
    int* starts = nullptr;
};
struct PublicHooks : Counted {
    void OnStart() override { ++*starts; }
    void OnUpdate() override { ++*updates; }
};
struct ProtectedHooks : Counted {
protected:
    void OnStart() override { ++*starts; }
    void OnUpdate() override { ++*updates; }
};
struct PrivateHooks : Counted {
private:
    void OnStart() override { ++*starts; }
    void OnUpdate() override { ++*updates; }
};
// Declares no hooks itself, so it is stepped only if the ones from its base class are found.
struct InheritedHooks : ProtectedHooks {};
struct OnlyStart : Counted {
protected:
    void OnStart() override { ++*starts; }
};
struct OnlyUpdate : Counted {
    void OnUpdate() override { ++*updates; }
};

TEST(WorldHooks, EveryOwnStartAndUpdateIsCalledHoweverDeclared) {
    struct Case {
        const char* name;
        std::function<Counted*(SceneObject&)> add;
        int starts, updates;  // after three frames
    };
    const Case cases[] = {
        {"public", [](SceneObject& o) { return o.AddComponent<PublicHooks>(); }, 1, 3},
        {"protected", [](SceneObject& o) { return o.AddComponent<ProtectedHooks>(); }, 1, 3},
        {"private", [](SceneObject& o) { return o.AddComponent<PrivateHooks>(); }, 1, 3},
        {"inherited", [](SceneObject& o) { return o.AddComponent<InheritedHooks>(); }, 1, 3},
        {"start only", [](SceneObject& o) { return o.AddComponent<OnlyStart>(); }, 1, 0},
        {"update only", [](SceneObject& o) { return o.AddComponent<OnlyUpdate>(); }, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the world, so the counters outlive the components that point to them.
        int starts = 0, updates = 0;
        World world;
        Counted* counted = c.add(*world.CreateObject("A"));
        counted->starts = &starts;
        counted->updates = &updates;
        // Three frames tell the hooks apart: a start runs once, an update three times.
        for (int i = 0; i < 3; ++i)
            world.Step(kStep);
        EXPECT_EQ(starts, c.starts);
        EXPECT_EQ(updates, c.updates);
    }
}

TEST(WorldDestroy, DestroyingAParentEndsEveryDescendantAndItsReferences) {
    std::vector<std::string> journal;  // outlives the world, whose end destroys recorders
    World world;
    SceneObject* parent = world.CreateObject("Parent");
    SceneObject* child = world.CreateObject("Child", parent);
    child->AddComponent<Recorder>(&journal, "child");
    ObjectRef<SceneObject> childRef(child);
    ObjectRef<Recorder> componentRef(child->GetComponent<Recorder>());
    // Marks the whole subtree at once, but the child can still be used until the step below ends
    // it.
    world.Destroy(parent);
    EXPECT_TRUE(child->IsDestroying());
    world.Step(kStep);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(componentRef);
    EXPECT_EQ(world.Find("Parent"), nullptr);
    EXPECT_THAT(journal, ::testing::Contains("child:Destroy"));
}

TEST(WorldDestroy, DestroyingOneComponentKeepsTheObject) {
    std::vector<std::string> journal;  // outlives the world, whose end destroys recorders
    World world;
    SceneObject* o = world.CreateObject("A");
    auto* r = o->AddComponent<Recorder>(&journal, "a");
    // Only the component goes; the object stays in the scene and can still be found by name.
    world.Destroy(r);
    world.Step(kStep);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(world.Find("A"), o);
}

TEST(WorldErrors, AThrowingHookIsLoggedAndTheFrameGoesOn) {
    std::vector<std::string> journal;
    log::Capture capture;
    World world;
    struct Thrower : Component {
        void OnUpdate() override { throw std::runtime_error("boom"); }
    };
    world.CreateObject("Bad")->AddComponent<Thrower>();
    // Created after the failing object, so its update comes later in the same frame and shows that
    // the exception did not end the frame.
    world.CreateObject("Good")->AddComponent<Recorder>(&journal, "good");
    world.Step(kStep);
    EXPECT_EQ(world.scriptErrorCount(), 1u);
    EXPECT_TRUE(capture.Contains("OnUpdate of 'Bad': boom"));
    EXPECT_THAT(journal, ::testing::Contains("good:Update"));
}

TEST(WorldErrors, AnUpdateThatKeepsFailingIsStoppedWithOneLineAndAPassingFailureIsNot) {
    log::Capture capture;
    World world;
    // Counts its updates, including those that throw, because the number goes up before the
    // exception is raised.
    struct Failing : Component {
        // Which updates throw, by their number from 0.
        std::function<bool(int)> fails;
        int updates = 0;
        void OnUpdate() override {
            if (fails(updates++)) throw std::runtime_error("no table");
        }
    };
    auto* always = world.CreateObject("Always")->AddComponent<Failing>();
    always->fails = [](int) { return true; };
    auto* sometimes = world.CreateObject("Sometimes")->AddComponent<Failing>();
    // Updates 0 and 1 fail, 2 passes, and so on: 40 of 60 throw, but never more than two in a row.
    // What stops a component is an unbroken run of failures.
    sometimes->fails = [](int n) { return n % 3 != 2; };
    for (int frame = 0; frame < 60; ++frame)
        world.Step(kStep);
    // The count stands still once the limit is reached, although the world goes on stepping.
    EXPECT_EQ(always->updates, static_cast<int>(World::kFailedUpdatesToStop));
    EXPECT_EQ(sometimes->updates, 60) << "it recovers every third frame";
    std::size_t stopped = 0;
    for (const std::string& line : capture.Lines())
        stopped += line.find("Stopped the updates of") != std::string::npos;
    EXPECT_EQ(stopped, 1u);
    EXPECT_TRUE(capture.Contains("of 'Always': they failed"));
}

// Scene order is depth first: B, a child of A, comes before the root C. Lookups for a single
// object return the first match in that order.
TEST(WorldLookups, ByTagByNameAndByComponentTypeInSceneOrder) {
    World world;
    SceneObject* a = world.CreateObject("A");
    SceneObject* b = world.CreateObject("B", a);
    SceneObject* c = world.CreateObject("C");
    b->SetTag("Chip");
    c->SetTag("Chip");
    auto* hb = b->AddComponent<testing::Host>();
    auto* hc = c->AddComponent<testing::Host>();
    EXPECT_EQ(world.Find("B"), b);
    EXPECT_EQ(world.FindWithTag("Chip"), b);
    EXPECT_THAT(world.FindAllWithTag("Chip"), ElementsAre(b, c));
    EXPECT_THAT(world.FindComponents<testing::Host>(), ElementsAre(hb, hc));
    // An inactive object drops out of the component search unless the caller asks for inactive
    // ones by passing true.
    c->SetActive(false);
    EXPECT_THAT(world.FindComponents<testing::Host>(), ElementsAre(hb));
    EXPECT_THAT(world.FindComponents<testing::Host>(true), ElementsAre(hb, hc));
}

}  // namespace
}  // namespace platform
