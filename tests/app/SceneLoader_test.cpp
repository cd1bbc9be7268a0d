/*
 * Runs a SceneLoader inside a simulated world and checks which scenes exist, which one is active
 * and what the loader announces. The fixture puts the loader on an object that outlives scene
 * changes and records its announcements in two journals. A test calls Load, advances the world
 * frame by frame with Step, then compares the scene list and journals with what it expects.
 * Setting loadingSceneName sends a load through the intermediate scene; tests that leave it alone
 * cover the direct way.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/World.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// One simulated frame; the limit of 600 frames in the loops below is thus 10 simulated seconds.
constexpr double kStep = 1.0 / 60.0;

// A world with the game's scene names, the loader on a surviving object, and journals of what
// the loader announced.
struct SceneLoaderTest : ::testing::Test {
    platform::World world;
    // Not owned: the component belongs to an object in the world, and the pointer is set only when
    // the Globals scene is built.
    SceneLoader* loader = nullptr;
    std::vector<std::string> changes;
    std::vector<std::pair<std::string, float>> progress;

    SceneLoaderTest() {
        // Each scene gets a root object named after it, so "SinglePlayer" can be recognised by
        // "SinglePlayerRoot".
        for (const char* name : {"Globals", "MainMenu", "SinglePlayer", "LoadingScene"}) {
            world.RegisterScene(
                name, [name](platform::World& w) { w.CreateObject(std::string(name) + "Root"); });
        }
        // Must take the place of the plain Globals builder registered by the loop, or `loader`
        // would stay null.
        world.RegisterScene("Globals", [this](platform::World& w) {
            w.Construct([&] {
                platform::SceneObject* managers = w.CreateObject("Managers");
                loader = managers->AddComponent<SceneLoader>();
                w.KeepAcrossScenes(managers);
            });
        });
        world.LoadScene("Globals");
        world.Step(kStep);
        // Attached only once Globals is up, so the journals start empty and the first change
        // recorded is the one leaving Globals.
        loader->OnSceneChanged.Add([this](const std::string& from, const std::string& to) {
            changes.push_back(from + ">" + to);
        });
        loader->ProgressListeners.Add(
            [this](const std::string& scene, float p) { progress.emplace_back(scene, p); });
    }

    std::vector<std::string> SceneNames() const {
        std::vector<std::string> names;
        for (platform::Scene* s : world.Scenes())
            names.push_back(s->name());
        return names;
    }

    // Loads `scene` and steps frames until the change is announced and the loader is idle.
    void LoadAndSettle(const std::string& scene) {
        // Counted before Load, so that an announcement made during the call itself is not missed.
        const std::size_t before = changes.size();
        loader->Load(scene);
        for (int frames = 0; frames < 600; ++frames) {
            world.Step(kStep);
            // The announcement alone is not enough: with a loading scene the loader stays busy
            // after it, and a Load made then would be ignored.
            if (changes.size() > before && !loader->loading.op) return;
        }
        ADD_FAILURE() << "the load of " << scene << " never settled";
    }
};

TEST_F(SceneLoaderTest, DirectWayReplacesTheSceneAtOnceAndAnnouncesItOnce) {
    loader->Load("MainMenu");
    world.Step(kStep);
    EXPECT_EQ(world.ActiveSceneName(), "MainMenu");
    EXPECT_THAT(SceneNames(), ElementsAre("DontDestroyOnLoad", "MainMenu"));
    EXPECT_THAT(changes, ElementsAre("Globals>MainMenu"));
    EXPECT_THAT(progress, IsEmpty());
    // Never busy: the next Load is taken at once.
    EXPECT_FALSE(loader->loading.op);
    loader->Load("SinglePlayer");
    world.Step(kStep);
    EXPECT_EQ(world.ActiveSceneName(), "SinglePlayer");
    EXPECT_THAT(changes, ElementsAre("Globals>MainMenu", "MainMenu>SinglePlayer"));
}

TEST_F(SceneLoaderTest, LoadingSceneWayReportsRisingProgressAndRemovesItselfAfterTheDelay) {
    loader->loadingSceneName = "LoadingScene";
    loader->delayBeforHideLoadingScene = 2.0f;
    // In place before the first Load, so that the messages from its start are caught too.
    platform::log::Capture log;

    loader->Load("MainMenu");
    loader->Load("SinglePlayer");  // same frame: ignored
    world.Step(kStep);
    EXPECT_THAT(SceneNames(), ElementsAre("DontDestroyOnLoad", "LoadingScene"))
        << "the old scene is removed once the loading scene shows";

    int frames = 0;
    // Stops on the frame of the announcement, so that `shownAt` below marks the start of the
    // delay.
    while (changes.empty() && frames++ < 600)
        world.Step(kStep);
    ASSERT_THAT(changes, ElementsAre("Globals>MainMenu"));
    EXPECT_EQ(world.ActiveSceneName(), "MainMenu");
    EXPECT_THAT(SceneNames(), ElementsAre("DontDestroyOnLoad", "LoadingScene", "MainMenu"));

    std::vector<float> values;
    for (const auto& [scene, p] : progress) {
        EXPECT_EQ(scene, "MainMenu");
        values.push_back(p);
    }
    ASSERT_GE(values.size(), 2u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(values.back(), 1.0f);
    EXPECT_EQ(std::count(values.begin(), values.end(), 1.0f), 1);

    // During the delay, and then for as long as the hold answers true, the loading scene stays
    // and Load is ignored.
    const double shownAt = world.time().time;
    // The hold lasts longer than the 2 second delay, so removal near 3.0 shows that both must be
    // over. The tolerance of 2.5 frames is about 0.04 seconds.
    loader->holdLoadingScene = [&] { return world.time().time - shownAt < 3.0; };
    loader->Load("SinglePlayer");
    while (world.FindScene("LoadingScene") && world.time().time - shownAt < 5.0)
        world.Step(kStep);
    EXPECT_NEAR(world.time().time - shownAt, 3.0, 2.5 * kStep);
    // The lambda refers to the local `shownAt`, while the loader lives on in the fixture after the
    // test body ends.
    loader->holdLoadingScene = nullptr;
    EXPECT_THAT(SceneNames(), ElementsAre("DontDestroyOnLoad", "MainMenu"));
    EXPECT_EQ(world.ActiveSceneName(), "MainMenu");
    EXPECT_THAT(changes, ElementsAre("Globals>MainMenu"));

    EXPECT_TRUE(log.Contains("Loading started"));
    EXPECT_TRUE(log.Contains("DEVICE ID: "));
    EXPECT_TRUE(log.Contains("Loading progress: 0.3"));
    EXPECT_TRUE(log.Contains("Loading progress: 1"));
    EXPECT_TRUE(log.Contains("Loading completed"));

    // Idle again: a Load is accepted and goes the same way, with its own progress.
    progress.clear();
    LoadAndSettle("SinglePlayer");
    EXPECT_THAT(changes, ElementsAre("Globals>MainMenu", "MainMenu>SinglePlayer"));
    EXPECT_EQ(world.ActiveSceneName(), "SinglePlayer");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().second, 1.0f);
}

TEST_F(SceneLoaderTest, ReloadingTheActiveSceneThroughTheLoadingSceneGivesAFreshOne) {
    loader->loadingSceneName = "LoadingScene";
    LoadAndSettle("SinglePlayer");
    platform::SceneObject* first = world.Find("SinglePlayerRoot");
    ASSERT_NE(first, nullptr);
    // Tells whether the first root was destroyed, which a raw pointer cannot; finding the name
    // again would not prove that the object is new.
    platform::ObjectRef<platform::SceneObject> old(first);
    LoadAndSettle("SinglePlayer");
    EXPECT_FALSE(old);
    EXPECT_NE(world.Find("SinglePlayerRoot"), nullptr);
    EXPECT_THAT(SceneNames(), ElementsAre("DontDestroyOnLoad", "SinglePlayer"));
    EXPECT_THAT(changes, ElementsAre("Globals>SinglePlayer", "SinglePlayer>SinglePlayer"));
}

TEST_F(SceneLoaderTest, WithoutRemovalTheLoadingSceneStaysButLaterLoadsAreTaken) {
    loader->loadingSceneName = "LoadingScene";
    loader->unloadLoadingScene = false;
    LoadAndSettle("MainMenu");
    // Settles only if the loader became idle after the first load, even with removal switched off.
    LoadAndSettle("SinglePlayer");
    EXPECT_THAT(changes, ElementsAre("Globals>MainMenu", "MainMenu>SinglePlayer"));
    EXPECT_EQ(world.ActiveSceneName(), "SinglePlayer");
}

TEST_F(SceneLoaderTest, AnUnknownSceneIsRefusedBeforeAnythingChanges) {
    loader->loadingSceneName = "LoadingScene";
    EXPECT_THROW(loader->Load("Nowhere"), std::invalid_argument);
    // Two frames are stepped to show that the refused load left nothing pending that would surface
    // later.
    world.Step(kStep);
    world.Step(kStep);
    EXPECT_THAT(SceneNames(), ElementsAre("DontDestroyOnLoad", "Globals"));
    EXPECT_FALSE(loader->loading.op);
    LoadAndSettle("MainMenu");
    EXPECT_THAT(changes, ElementsAre("Globals>MainMenu"));
}

}  // namespace
