/*
 * Tests how a World loads, stacks and unloads scenes and builds objects from templates. Scenes are
 * registered as builder functions under a name. A load or unload is requested at once but carried
 * out at the end of a frame, so the tests request, call Step and then look at the scene list, the
 * active scene and the objects. The fixture registers four scenes with one root object each and
 * notes the names reported by sceneLoaded.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/MainLoop.h"
#include "platform/core/World.h"
#include "tests/platform/core/Recorder.h"

namespace platform {
namespace {

using ::testing::ElementsAre;

constexpr double kStep = 1.0 / 60.0;

struct ScenesTest : ::testing::Test {
    World world;
    std::vector<std::string> loaded;

    ScenesTest() {
        for (const char* name : {"Globals", "Menu", "Game", "Loading"}) {
            // The builder runs later, when the scene is loaded, so it captures the name by value;
            // the loop variable is gone by then.
            world.RegisterScene(name,
                                [name](World& w) { w.CreateObject(std::string(name) + "Root"); });
        }
        world.sceneLoaded.Add(
            [this](const std::string& name, LoadMode) { loaded.push_back(name); });
    }

    std::vector<std::string> SceneNames() const {
        std::vector<std::string> names;
        for (Scene* s : world.Scenes())
            names.push_back(s->name());
        return names;
    }
};

TEST_F(ScenesTest, ReplacingLoadTakesEffectAtTheEndOfTheFrameAndKeepsSurvivors) {
    world.LoadScene("Globals");
    world.Step(kStep);
    ASSERT_EQ(world.ActiveSceneName(), "Globals");
    SceneObject* managers = world.Find("GlobalsRoot");
    // Moves the object out of "Globals" into the lasting scene "DontDestroyOnLoad", which a
    // replacing load leaves alone.
    world.KeepAcrossScenes(managers);
    ObjectRef<SceneObject> survivor(managers);

    world.LoadScene("Menu");
    // Requested but not done: the old scene stays active until the frame ends.
    EXPECT_EQ(world.ActiveSceneName(), "Globals");
    world.Step(kStep);
    EXPECT_EQ(world.ActiveSceneName(), "Menu");
    EXPECT_THAT(SceneNames(), ElementsAre("DontDestroyOnLoad", "Menu"));
    EXPECT_TRUE(survivor);
    EXPECT_NE(world.Find("MenuRoot"), nullptr);
    EXPECT_THAT(loaded, ElementsAre("Globals", "Menu"));
}

TEST_F(ScenesTest, LoadOnTopKeepsTheActiveSceneAndUnloadRemovesOnlyItsOwn) {
    world.LoadScene("Menu");
    world.Step(kStep);
    world.LoadScene("Loading", LoadMode::OnTop);
    world.Step(kStep);
    // The lasting scene is listed first even though this test keeps nothing in it.
    EXPECT_THAT(SceneNames(), ElementsAre("DontDestroyOnLoad", "Menu", "Loading"));
    EXPECT_EQ(world.ActiveSceneName(), "Menu");

    auto op = world.UnloadSceneAsync("Menu");
    ASSERT_TRUE(op);
    world.Step(kStep);
    EXPECT_TRUE(op->isDone());
    EXPECT_THAT(SceneNames(), ElementsAre("DontDestroyOnLoad", "Loading"));
    // The active scene was the one unloaded, so the remaining one takes its place.
    EXPECT_EQ(world.ActiveSceneName(), "Loading");
    // Null rather than an error when no such scene is loaded, so callers must check the result
    // before using it.
    EXPECT_EQ(world.UnloadSceneAsync("Menu"), nullptr);
}

TEST_F(ScenesTest, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    world.LoadScene("Menu");
    world.Step(kStep);
    auto op = world.LoadSceneAsync("Game");
    // Must be set before progress reaches 0.9, or the scene would be activated.
    op->allowActivation = false;
    int completed = 0;
    op->completed.Add([&](AsyncOperation& done) {
        ++completed;
        // Completion is raised after the scene is built, so a handler may look up its objects.
        EXPECT_EQ(done.progress(), 1.0f);
        EXPECT_NE(world.Find("GameRoot"), nullptr) << "built before completion is raised";
    });
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        world.Step(kStep);
        progress.push_back(op->progress());
    }
    // Progress grows by 0.3 a frame and then waits at 0.9 for as long as activation is not
    // allowed.
    EXPECT_THAT(progress, ElementsAre(0.3f, 0.6f, 0.9f, 0.9f, 0.9f, 0.9f));
    EXPECT_EQ(world.Find("GameRoot"), nullptr);
    EXPECT_FALSE(op->isDone());

    op->allowActivation = true;
    world.Step(kStep);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(world.ActiveSceneName(), "Menu") << "an on-top load does not change the active scene";
    EXPECT_TRUE(world.SetActiveScene("Game"));
    EXPECT_EQ(world.ActiveSceneName(), "Game");
}

TEST_F(ScenesTest, UnknownSceneOrTemplateFailsLoudly) {
    // The name is checked in the call itself, so the error reaches the caller and no Step is
    // needed.
    EXPECT_THROW(world.LoadScene("Nowhere"), std::invalid_argument);
    EXPECT_THROW(world.LoadSceneAsync("Nowhere"), std::invalid_argument);
    EXPECT_THROW(world.Instantiate("Nothing", nullptr), std::invalid_argument);
}

TEST_F(ScenesTest, TemplateIsBuiltAsLastChildAndCreatedAfterConfiguration) {
    struct Window : Component {
        std::string title;
        std::string titleAtCreate;
        // Copies the title as it stands when the hook runs, which shows whether configuration came
        // first.
        void OnCreate() override { titleAtCreate = title; }
    };
    world.RegisterTemplate("Dialog", [](World& w, SceneObject* parent) {
        SceneObject* root = w.CreateObject("Dialog", parent);
        // The title is set after AddComponent returns. If OnCreate ran inside AddComponent it
        // would see no title, so Instantiate has to hold the hook back until the builder is done.
        root->AddComponent<Window>()->title = "configured";
        w.CreateObject("Frame", root);
        return root;
    });
    world.LoadScene("Menu");
    world.Step(kStep);
    SceneObject* canvas = world.CreateObject("Canvas");
    world.CreateObject("Existing", canvas);
    SceneObject* dialog = world.Instantiate("Dialog", canvas);
    ASSERT_EQ(canvas->ChildCount(), 2u);
    EXPECT_EQ(canvas->Child(1), dialog);
    EXPECT_EQ(dialog->FindChild("Frame")->parent(), dialog);
    EXPECT_EQ(dialog->GetComponent<Window>()->titleAtCreate, "configured");
}

TEST_F(ScenesTest, ComponentsOfAnUnloadedSceneReceiveDestroy) {
    std::vector<std::string> journal;
    world.RegisterScene("Recorded", [&journal](World& w) {
        // The recorder keeps a plain pointer to the journal, so the component must not outlive
        // this local.
        w.CreateObject("R")->AddComponent<testing::Recorder>(&journal, "r");
    });
    world.LoadScene("Recorded");
    world.Step(kStep);
    // The next frame still starts and updates the old scene before "Menu" replaces it at the end,
    // hence one Update in the journal. Disable comes before Destroy.
    world.LoadScene("Menu");
    world.Step(kStep);
    EXPECT_THAT(journal, ElementsAre("r:Create", "r:Enable", "r:Start", "r:Update", "r:Disable",
                                     "r:Destroy"));
}

}  // namespace
}  // namespace platform
