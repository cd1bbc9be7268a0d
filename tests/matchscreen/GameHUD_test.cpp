// The head-up display's own requests: a restart of the game scene without the scene loader.
#include <gtest/gtest.h>

#include "content/game/SinglePlayerScene.h"
#include "engine/GameController.h"
#include "matchscreen/GameHUD.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "tests/content/game/GameScene.h"

namespace singleplayer {
namespace {

TEST(GameHUD, ARestartBuildsTheGameSceneAfreshWithANewMatch) {
    testing::GameScene s;
    s.SetNumber("autoroll_off", 1);
    platform::ObjectRef<GameController> before(&s.Start(1));
    s.world.Find("GameHUD")->GetComponent<GameHUD>()->restartScene();
    s.Frames(3);
    EXPECT_FALSE(before) << "the old scene is gone";
    GameController* after = s.gc();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->phase(), MatchPhase::OpeningRoll);
}

}  // namespace
}  // namespace singleplayer
