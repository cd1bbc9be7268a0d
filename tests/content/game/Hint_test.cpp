// The hint on request: the judge's best play, on the board and in the status line.
#include <gtest/gtest.h>

#include <string>

#include "content/game/Hint.h"
#include "content/game/SinglePlayerScene.h"
#include "engine/GameController.h"
#include "engine/TrainedOpponent.h"
#include "engine/rules/MoveJudge.h"
#include "engine/rules/Rules.h"
#include "matchscreen/MatchStatus.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "tests/content/game/GameScene.h"

namespace singleplayer {
namespace {

using testing::GameScene;
using testing::SavedText;

// Asks activeInHierarchy, so a marker that is on but sits under a hidden parent does not count as
// lit.
int LitMarkers(const Hint& hint) {
    int lit = 0;
    for (const platform::ui::RectTransform* marker : hint.markers)
        lit += marker->object().activeInHierarchy();
    return lit;
}

TEST(Hint, TheHKeyShowsTheJudgesBestPlayUntilTheNextMove) {
    platform::SeedRunRandom(4);
    GameScene s;
    s.SetNumber("autoroll_off", 1);
    // The usual backgammon starting position, 15 checkers a side, with side 2 mirrored: its 24 is
    // point 1 and its 13 is point 12.
    GameController& gc = s.Start(1, SavedText(1, {{1, 24, 2},
                                                  {1, 13, 5},
                                                  {1, 8, 3},
                                                  {1, 6, 5},
                                                  {2, 1, 2},
                                                  {2, 12, 5},
                                                  {2, 17, 3},
                                                  {2, 19, 5}}));
    platform::SceneObject* hud = s.world.Find("GameHUD");
    ASSERT_NE(hud, nullptr);
    Hint* hint = hud->GetComponent<Hint>();
    ASSERT_NE(hint, nullptr);
    // Nothing is shown unless asked, and nothing before the throw.
    EXPECT_EQ(LitMarkers(*hint), 0);
    EXPECT_FALSE(hint->Show());

    // Returns only after the dice have been read, so the hint has a throw to work on.
    s.Throw(3, 1);
    // The key stays down for two frames so that the scene gets to see it before the release.
    s.world.input().InjectKeyDown('h');
    s.Frames(2);
    s.world.input().InjectKeyUp('h');
    ASSERT_TRUE(hint->shown());
    // Ranked here from the same match state, before any move changes it; the front of the list is
    // the judge's best play.
    const auto best = BestJudge(1)->RankPlays(gc.match()).front();
    EXPECT_EQ(hint->play().endKey, best.endKey);
    // Kept for two checks: the status line must contain it now and must have lost it after the
    // move.
    const std::string notation = rules::notation(best.notated);
    EXPECT_GT(LitMarkers(*hint), 0);
    const auto* status = s.world.Find("GameHUD")->GetComponent<MatchStatus>();
    EXPECT_NE(status->statusText().find(notation), std::string::npos) << status->statusText();

    // The first move of the hinted play clears it.
    const rules::RecordedMove first = best.moves.front();
    s.Move(first.from, first.to);
    EXPECT_FALSE(hint->shown());
    EXPECT_EQ(LitMarkers(*hint), 0);
    EXPECT_EQ(status->statusText().find(notation), std::string::npos);
    // front() is evaluated only if the check fails, and then the list is not empty.
    EXPECT_TRUE(s.scriptErrors.empty()) << s.scriptErrors.front();
}

}  // namespace
}  // namespace singleplayer
