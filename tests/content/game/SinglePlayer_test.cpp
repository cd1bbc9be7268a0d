/*
 * Drives single-player matches through a built game scene and checks what the rules, the board,
 * the head-up display and the store hold afterwards. A test sets its variables first, then calls
 * Start, which returns the controller of a new match or of one resumed from a saved text. From
 * there the dice values are loaded ahead of the throw that shows them, taps or moves are made, and
 * frames are run until the step under test is due. Checks then read the match state and its
 * checker records, the scene objects that stand for them, and the rows and variables kept through
 * the metrics store. The records can be seen in two places, the game's own view and the database
 * file, and the tests of failing writes compare the two.
 */
#include <sqlite3.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include "app/Variables.h"
#include "content/game/SinglePlayerScene.h"
#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "engine/ChipController.h"
#include "engine/DiceController.h"
#include "engine/GameController.h"
#include "engine/rules/Board.h"
#include "engine/rules/OwnedMatch.h"
#include "engine/rules/Rules.h"
#include "engine/rules/SavedGame.h"
#include "matchscreen/GameHUD.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Highlight.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/PlayerData.h"
#include "tests/content/game/GameScene.h"
#include "util/UNIXTime.h"

namespace singleplayer {
namespace {

// Looks the display up afresh on each call, so it follows whichever match was started last. The
// result is null when no such object exists; callers here use it unchecked, so they call it only
// after Start.
GameHUD* HudOf(testing::GameScene& s) {
    platform::SceneObject* o = s.world.Find("GameHUD");
    return o ? o->GetComponent<GameHUD>() : nullptr;
}

using ::testing::ElementsAre;
using testing::GameScene;
using testing::SavedText;

// Gives each test its own scene, with the random run fixed and automatic throwing switched off.
// Both are set before Start, so dice fly only when a test asks; a test that wants the automatic
// throw sets the variable back to 0 before it starts its match.
struct GameSceneTest : ::testing::Test {
    GameScene s;
    void SetUp() override {
        platform::SeedRunRandom(11);
        s.SetNumber("autoroll_off", 1);
    }
};

TEST_F(GameSceneTest, SetUpHonoursTheSceneContractAndPlacesTheStartPosition) {
    GameController& gc = s.Start(2);
    const rules::MatchState& m = gc.match();
    // There are twelve columns of points, the bar as column 13, and element 0 as a second entry
    // for column 1, which makes 14. Asserted rather than expected, because the lines below index
    // up to element 13.
    ASSERT_EQ(gc.Columns().size(), 14u) << "index = column, element 0 repeats column 1";
    EXPECT_EQ(gc.Columns()[0], gc.Columns()[1]);
    EXPECT_EQ(gc.Columns()[13]->name(), "Column13");
    EXPECT_EQ(gc.Columns()[13]->layer(), kColumnLayer);
    ASSERT_EQ(gc.ColumnSelectors().size(), 25u);
    EXPECT_FALSE(gc.ColumnSelectors()[24]->activeSelf());
    EXPECT_EQ(s.world.Find("side-glow")->layer(), kColumnLayer);
    ASSERT_EQ(gc.chips().size(), 30u);
    // The layer is a number and the mask has the bit of that number set, so the two must be
    // changed together or taps would no longer find the columns.
    EXPECT_EQ(gc.layerMaskColumns, 1u << kColumnLayer);

    // In game type 2 a side starts with its fifteen checkers on one point: colour 1 on 13 and the
    // other side on 1.
    ASSERT_EQ(m.GameColumns[13].size(), 15u);
    ASSERT_EQ(m.GameColumns[1].size(), 15u);
    EXPECT_EQ(rules::topColor(m, 13), 1);
    // The sixth checker of a point starts a second row, raised by extraZ at the first slot.
    const glm::vec3 first = gc.checkerOf(m.GameColumns[13][0])->object().Position();
    const glm::vec3 sixth = gc.checkerOf(m.GameColumns[13][5])->object().Position();
    EXPECT_NEAR(sixth.y - first.y, gc.extraZ, 1e-5);
    EXPECT_NEAR(sixth.z, first.z, 1e-5);
    // Points 1...12 stack from the near end, 13...24 from the far end of a column.
    EXPECT_LT(gc.checkerOf(m.GameColumns[1][0])->object().Position().z, 0.0f);
    EXPECT_GT(first.z, 0.0f);

    EXPECT_EQ(m.currentPlayer, 0) << "a new match opens with the opening roll";
    EXPECT_EQ(gc.phase(), MatchPhase::OpeningRoll);
    EXPECT_EQ(s.Games(2), 1);
    // Follows from autoroll_off being 1 in the fixture: the variable is stored in the negative,
    // the controller's flag in the positive.
    EXPECT_FALSE(gc.autoDropDice());
}

// Checks the order in which the sources of the choice are asked. A recognised word for the run
// wins over what is stored, even when it asks for the standard opponent. Otherwise a stored level
// other than 0 wins, and the strong flag counts only at level 0: level 4 with the flag set gives
// Level4, level 0 with it gives the strong level. An unrecognised word falls back to the stored
// level.
TEST(GameSceneOpponent, TheStoredChoiceAndTheRunsChoiceSelectTheOpponent) {
    struct Case {
        float storedLevel;
        float storedStrong;
        const char* forRun;
        rules::OpponentKind expected;
    };
    const rules::OpponentKind strong = rules::opponentAtLevel(rules::kStrongLevel);
    for (const Case& c : {Case{0, 0, "", rules::OpponentKind::Standard}, Case{0, 1, "", strong},
                          Case{4, 1, "", rules::OpponentKind::Level4}, Case{0, 0, "strong", strong},
                          Case{2, 0, "5", rules::OpponentKind::Level5},
                          Case{0, 1, "standard", rules::OpponentKind::Standard},
                          Case{2, 0, "unknown", rules::OpponentKind::Level2}}) {
        // A new scene for each case keeps the variables of one case from reaching the next.
        GameScene s;
        s.SetNumber("opponent_level", c.storedLevel);
        s.SetNumber("opponent_strong", c.storedStrong);
        s.variables->opponentForRun = c.forRun;
        EXPECT_EQ(s.Start(1).opponent(), c.expected) << c.storedLevel << " " << c.forRun;
        EXPECT_EQ(s.Number("opponent_level"), c.storedLevel) << "the run's choice is not stored";
    }
}

// The second die belongs to the human and the first to the computer; the higher one starts. The
// throw comes by itself here, so the variable set by the fixture is turned back before Start.
TEST_F(GameSceneTest, OpeningRollDecidesTheStarterAndItsValuesAreNotPlayed) {
    s.SetNumber("autoroll_off", 0);
    GameController& gc = s.Start(1);
    s.LoadDice(4, 4);
    platform::log::Capture log;
    s.Seconds(1.9);
    EXPECT_FALSE(gc.isDropAvailable() && gc.diceDrops() > 0);
    EXPECT_EQ(gc.phase(), MatchPhase::OpeningRoll) << "the opening throw comes 2 s after set-up";
    // Brings the time to 3.1 s, past the throw at 2 s and far enough for its two fours to be read
    // and refused.
    s.Seconds(1.2);
    EXPECT_TRUE(log.Contains("DROP AGAIN")) << "equal opening dice are thrown again";
    // The repeated throw also starts by itself, so its values are put in place without waiting for
    // it. The human's 5 beats the computer's 2.
    s.LoadDice(2, 5);
    s.Seconds(2.0);
    ASSERT_EQ(gc.match().currentPlayer, 1) << "die 2 stands for the human";
    EXPECT_EQ(gc.diceDrops(), 0) << "the opening roll is not a throw of player 1";
    // Deciding the starter must leave nothing behind that could be played: no moves, no die value
    // and no right to lift a checker. Player 1 still has to throw for the first turn.
    EXPECT_FALSE(gc.takeAvailable());
    EXPECT_TRUE(gc.match().availableMoves.empty());
    EXPECT_EQ(gc.match().diceValue1, 0);
    // Dice are indexed from 0, so this is the second die, the human's.
    DiceController* winner = gc.Dice(1);
    EXPECT_TRUE(winner->highlight()->highlighted);
    EXPECT_FLOAT_EQ(winner->highlight()->innerGlow, 2.0f);
}

TEST_F(GameSceneTest, TurnCycleKeepsItsPacing) {
    // A resumed match: player 1 throws first, by request. White on its bar cannot enter with
    // 6-6; black has a checker on its bar and enters with single dice only.
    GameController& gc = s.Start(1, SavedText(1, {{1, 26, 1},
                                                  {1, 13, 6},
                                                  {1, 8, 3},
                                                  {1, 6, 5},
                                                  {2, 25, 1},
                                                  {2, 1, 2},
                                                  {2, 12, 3},
                                                  {2, 17, 3},
                                                  {2, 18, 2},
                                                  {2, 19, 4}}));
    const rules::MatchState& m = gc.match();
    // A resumed match skips the opening roll: player 1 is to throw and the round counter begins at
    // 2.
    ASSERT_EQ(m.currentPlayer, 1);
    ASSERT_EQ(m.roundNumber, 2);
    EXPECT_EQ(s.Games(1), 0) << "a resumed match is not counted again";
    EXPECT_EQ(gc.phase(), MatchPhase::Throwing);

    // The pacing in frames of 1/60 s.
    auto framesUntil = [&](const std::function<bool()>& done) { return s.FramesUntil(done); };
    // White enters from its bar on 12 plus the die, so a 6 means point 18, which two black
    // checkers hold.
    s.LoadDice(6, 6);
    gc.dropDicesButton(true);
    EXPECT_EQ(gc.diceDrops(), 1);
    gc.dropDicesButton(true);
    EXPECT_EQ(gc.diceDrops(), 1) << "no second throw while the dice fly";
    EXPECT_EQ(framesUntil([&] { return !m.availableMoves.empty(); }), 60)
        << "the dice are read 1 s after the throw";
    // A double is listed four times. The list still holds the sixes although the turn has passed
    // by the time it is checked; it stays until the next throw is read.
    EXPECT_THAT(m.availableMoves, ElementsAre(6, 6, 6, 6));
    EXPECT_EQ(HudOf(s)->diceValue1->text, "6");
    EXPECT_EQ(m.currentPlayer, 2) << "no entry with 6-6: the turn passes at once";
    EXPECT_EQ(gc.phase(), MatchPhase::Throwing);

    // The computer throws 1 s later, reads 1 s after that and chooses 1 s after its read.
    s.LoadDice(2, 3);
    EXPECT_EQ(framesUntil([&] { return gc.phase() == MatchPhase::Reading; }), 60);
    // The old list has four entries from the double, so a size of two can only mean that the
    // computer's own dice have been read.
    EXPECT_EQ(framesUntil([&] { return m.availableMoves.size() == 2; }), 60);
    EXPECT_THAT(m.availableMoves, ElementsAre(2, 3));
    EXPECT_EQ(framesUntil([&] { return gc.selectedChip() != nullptr; }), 60);
    EXPECT_EQ(gc.phase(), MatchPhase::ComputerMove);
    // A checker on the bar has to enter before anything else moves, so the computer's choice must
    // be that one.
    EXPECT_EQ(gc.lifted()->chipPosition, rules::kBarColor2);
    ASSERT_TRUE(gc.currentAutoMove().has_value());
    // Kept aside because the controller lets go of its selection once the move is over, while the
    // checks below still need the same checker and its record.
    const ChipController* lifted = gc.selectedChip();
    const ChipData* liftedRecord = gc.lifted();

    // Taps during the computer's turn are not the computer's: they change nothing.
    platform::log::Capture log;
    // The checker lifted by the computer must stay lifted, and the tap must not even reach the
    // point where a column's name is logged.
    s.TapAt(12);
    EXPECT_EQ(gc.selectedChip(), lifted);
    EXPECT_FALSE(log.Contains("NAME: "));

    // Half a second is 30 frames, but the count starts only after the tap above, which leaves 28.
    EXPECT_EQ(framesUntil([&] { return !gc.currentAutoMove(); }), 28)
        << "the move 0.5 s after the choice";
    EXPECT_TRUE(gc.boardLocked());
    EXPECT_NE(liftedRecord->chipPosition, rules::kBarColor2);
    // 0.6 s is 36 frames. The selection is dropped together with the lock, not when the checker is
    // moved.
    EXPECT_EQ(framesUntil([&] { return !gc.boardLocked(); }), 36) << "unlocked 0.6 s on";
    EXPECT_EQ(gc.selectedChip(), nullptr);
    // The 2 s run from the move, and 36 of their 120 frames have gone in waiting for the unlock,
    // so 84 remain.
    EXPECT_EQ(framesUntil([&] { return gc.selectedChip() != nullptr; }), 120 - 36)
        << "the next choice 2 s after the move";
}

// Checks the mapping from a tap to a point first as plain arithmetic, then through the camera and
// the columns of a running match.
TEST_F(GameSceneTest, TapsMeanPointsByScreenHalf) {
    struct Case {
        int32_t column;
        float height;
        int32_t position;
    };
    // Below half height a tap means the column's own number, from half height on it means 25 minus
    // that number: column 5 gives 5 or 20, and column 12 at exactly 0.5 gives 13. Column 13 is the
    // bar, whose two halves are positions 25 and 26.
    const Case cases[] = {{5, 0.3f, 5},   {5, 0.7f, 20},  {13, 0.2f, 25},
                          {13, 0.8f, 26}, {12, 0.5f, 13}, {1, 0.49f, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(GameController::TapPosition(c.column, c.height), c.position) << c.column;

    // The real camera: the near and far halves of column 5 are points 5 and 20.
    GameController& gc = s.Start(1, SavedText(1, {{1, 5, 3}, {1, 20, 2}, {1, 13, 10}, {2, 1, 15}}));
    s.Throw(3, 1);
    EXPECT_EQ(gc.phase(), MatchPhase::PlayerMove);
    platform::log::Capture log;
    s.TapAt(20);
    // Points 5 and 20 share one column, so the log names Column5 for a tap on point 20; only the
    // height of the tap tells the two apart.
    EXPECT_TRUE(log.Contains("NAME: Column5"));
    ASSERT_NE(gc.selectedChip(), nullptr);
    EXPECT_EQ(gc.lifted()->chipPosition, 20);
    s.TapAt(20);
    EXPECT_EQ(gc.selectedChip(), nullptr) << "tapping the lifted checker's point puts it down";
    s.TapAt(5);
    ASSERT_NE(gc.selectedChip(), nullptr);
    EXPECT_EQ(gc.lifted()->chipPosition, 5);
    // From point 5 the throw 3-1 reaches 5+3=8, 5+1=6 and, with both dice, 5+4=9. The order is
    // part of the check: single dice as thrown, then their sum.
    EXPECT_THAT(gc.availableColums(), ElementsAre(8, 6, 9));
    EXPECT_TRUE(gc.ColumnSelectors()[8]->activeSelf());

    // Another own point that is no target: this checker goes down, that one is lifted 0.2 s on.
    s.TapAt(13);
    EXPECT_EQ(gc.selectedChip(), nullptr);
    EXPECT_FALSE(gc.ColumnSelectors()[8]->activeSelf());
    // The second checker is lifted by a delayed step, so without this wait nothing is selected
    // yet.
    s.Seconds(0.2);
    ASSERT_NE(gc.selectedChip(), nullptr);
    EXPECT_EQ(gc.lifted()->chipPosition, 13);
}

// Whether two convex polygons, each listed around its outline, share no more than a pixel's
// sliver: some side of one of them has the other wholly beyond it.
bool Separated(const std::vector<glm::vec2>& a, const std::vector<glm::vec2>& b) {
    // Two convex shapes are apart exactly when the normal of some side of either shows a gap
    // between their projections. Sides of both have to be tried, since the gap may show only along
    // a normal of one of them. This holds for convex outlines alone, with the vertices given in
    // order around them.
    for (const std::vector<glm::vec2>* poly : {&a, &b}) {
        for (std::size_t i = 0; i < poly->size(); ++i) {
            // The remainder joins the last vertex back to the first, so the closing side is tried
            // as well.
            const glm::vec2 edge = (*poly)[(i + 1) % poly->size()] - (*poly)[i];
            // The normal is scaled to length 1, which keeps the projections in pixels; the
            // tolerance below would otherwise grow with the length of the side.
            const glm::vec2 axis = glm::normalize(glm::vec2(-edge.y, edge.x));
            // Starting from opposite extremes lets the first vertex set both ends of each range.
            float aLow = 1e9f, aHigh = -1e9f, bLow = 1e9f, bHigh = -1e9f;
            for (const glm::vec2 p : a) {
                aLow = std::min(aLow, glm::dot(p, axis));
                aHigh = std::max(aHigh, glm::dot(p, axis));
            }
            for (const glm::vec2 p : b) {
                bLow = std::min(bLow, glm::dot(p, axis));
                bHigh = std::max(bHigh, glm::dot(p, axis));
            }
            // Overlaps of up to one pixel count as apart. With a spanning 0 to 100 and b 99.5 to
            // 150, 100 <= 100.5 holds and the shapes are separate; with b starting at 98 this axis
            // shows no gap.
            if (aHigh <= bLow + 1.0f || bHigh <= aLow + 1.0f) return true;
        }
    }
    // No side of either shape gave a gap, which for convex shapes means that they overlap.
    return false;
}

TEST(GameSceneShape, EveryCheckerStandsOnItsPointAndTheCornersTakeTapsAtEveryWindowShape) {
    // 4:3, 16:9, 21:9 and two portrait shapes.
    const std::pair<int, int> sizes[] = {
        {800, 600}, {1280, 720}, {2560, 1080}, {720, 1280}, {600, 800}};
    for (const auto& [w, h] : sizes) {
        GameScene s;
        // This test does not use the fixture, so it makes the same settings itself, once for each
        // window shape.
        platform::SeedRunRandom(11);
        s.SetNumber("autoroll_off", 1);
        // The size is set before Start so that the camera and the panels are laid out for this
        // shape from the beginning.
        s.world.screenWidth = w;
        s.world.screenHeight = h;
        // White on its corner point 24 and on 1, black across.
        GameController& gc =
            s.Start(1, SavedText(1, {{1, 24, 2}, {1, 1, 2}, {1, 13, 11}, {2, 12, 15}}));
        s.Frames(2);
        const platform::SceneObject* board = s.world.Find("GameBoard");
        // Half the width of twelve columns and the bar, in world units: the widths are given in
        // the board's own measure, so the board's scale has to be applied.
        const float fieldHalf =
            (12 * kColumnWidth + kBarWidth) * 0.5f * board->transform.localScale.x;
        const platform::render::Camera* camera = platform::render::Camera::Main(s.world);
        for (const ChipController* checker : gc.chips()) {
            const ChipData* chip = &gc.record(*checker);
            const glm::vec3 at = checker->object().Position();
            // The centre alone could lie inside while the rim hangs over the edge, so the radius
            // is added to the distance from the middle.
            EXPECT_LE(std::abs(at.x) + kCheckerRadius, fieldHalf + 1e-4f)
                << w << "x" << h << ": checker " << chip->id << " of colour " << chip->color
                << " reaches past the field";
            const glm::vec3 p = camera->WorldToScreenPoint(at);
            EXPECT_TRUE(p.x > 0 && p.x < w && p.y > 0 && p.y < h) << w << "x" << h;
        }
        // The field takes most of the screen's long side, on a portrait screen too.
        float low = 1e9f, high = -1e9f;
        for (const float x : {-fieldHalf, fieldHalf}) {
            for (const float z : {-0.5f, 0.5f}) {
                const glm::vec3 p = camera->WorldToScreenPoint({x, 0.0f, z});
                // The long side is measured across on a landscape window and upwards on a portrait
                // one.
                const float along = w >= h ? p.x : p.y;
                low = std::min(low, along);
                high = std::max(high, along);
            }
        }
        // For 1280x720 and for 720x1280 alike the field has to span more than 576 pixels.
        EXPECT_GT(high - low, 0.45f * static_cast<float>(std::max(w, h))) << w << "x" << h;
        // No panel of the head-up display lies over the board: its outline in the picture is the
        // quadrilateral through the four brass corners, which no panel's rectangle may cut.
        std::vector<glm::vec2> outline;
        for (const float sx : {-1.0f, 1.0f}) {
            // Taking sz from -sx to sx visits the corners as (-1,1), (-1,-1), (1,-1), (1,1), once
            // around the board. With the same order for both values of sx the outline would cross
            // itself and Separated would test diagonals instead of sides.
            for (const float sz : {-sx, sx}) {
                for (const auto& part : board->Children()) {
                    const glm::vec3 at = part->transform.localPosition;
                    // A negative product means that the part lies on the other side of the middle
                    // from the corner being looked for, so one corner piece is left for each pair
                    // of signs.
                    if (part->name() != "corner" || at.x * sx < 0 || at.z * sz < 0) continue;
                    const glm::vec3 p = camera->WorldToScreenPoint(part->Position());
                    outline.push_back({p.x, p.y});
                }
            }
        }
        // A missing or doubled corner piece would give an outline that is no quadrilateral, and
        // the panel checks would then mean nothing.
        ASSERT_EQ(outline.size(), 4u);
        // Before the throw and during the player's move, when the hint is offered.
        const auto hudClearOfBoard = [&](const char* when) {
            for (const char* name : {"StatusBand", "DicePanel", "PipsPanel", "RollButton",
                                     "MenuButton", "RulesButton", "HintButton"}) {
                const platform::SceneObject* panel = s.world.Find(name);
                // Panels that do not exist or are hidden at this moment cover nothing; the hint
                // button, for one, is offered only during the player's move.
                if (!panel || !panel->activeInHierarchy()) continue;
                const auto& rt = *panel->GetComponent<platform::ui::RectTransform>();
                const platform::ui::Rect r = rt.rect();
                const glm::vec3 a = panel->TransformPoint({r.x, r.y + r.height, 0.0f});
                const glm::vec3 b = panel->TransformPoint({r.x + r.width, r.y, 0.0f});
                // Interface points and camera points count their height from opposite edges of the
                // screen. Subtracting from the height brings the panel into the camera's sense, so
                // both shapes can be compared.
                const float top = static_cast<float>(h) - a.y, bottom = static_cast<float>(h) - b.y;
                const std::vector<glm::vec2> box = {
                    {a.x, top}, {b.x, top}, {b.x, bottom}, {a.x, bottom}};
                EXPECT_TRUE(Separated(outline, box))
                    << w << "x" << h << ": " << name << " covers the board " << when;
            }
        };
        hudClearOfBoard("before the throw");
        // The points' numbers as the player counts them, each on the screen and nearest to its
        // own point: 1 on the last point before bearing off, 24 on the far corner.
        const platform::SceneObject* numbers = s.world.Find("PointNumbers");
        ASSERT_NE(numbers, nullptr);
        ASSERT_EQ(numbers->ChildCount(), 24u);
        for (int32_t p = 1; p <= 24; ++p) {
            // The player's numbers count down as the distance travelled goes up: a point at
            // mileage 0 is number 24 and one at mileage 23 is number 1. Labels are stored by
            // number, so number n is child n-1.
            const int32_t n = 24 - rules::mileageAt(1, 1, p);
            const platform::SceneObject* label = numbers->Child(static_cast<std::size_t>(n - 1));
            EXPECT_EQ(label->GetComponent<platform::ui::Text>()->text, std::to_string(n));
            const glm::vec3 at = label->Position();
            // Turned over in height like the panels' corners, to be measured against the points'
            // places on the screen.
            const glm::vec2 shown{at.x, static_cast<float>(h) - at.y};
            EXPECT_TRUE(shown.x > 0 && shown.x < w && shown.y > 0 && shown.y < h)
                << w << "x" << h << ": number " << n;
            int32_t nearest = 0;
            float best = 1e9f;
            for (int32_t q = 1; q <= 24; ++q) {
                const float d = glm::distance(shown, ScreenPointOf(s.world, q));
                // The strict comparison keeps the first of two equally near points; distance and
                // point are updated together.
                if (d < best) best = d, nearest = q;
            }
            EXPECT_EQ(nearest, p) << w << "x" << h << ": number " << n;
        }
        s.Throw(3, 1);
        hudClearOfBoard("in the player's move");
        s.TapAt(24);
        ASSERT_NE(gc.selectedChip(), nullptr) << w << "x" << h << ": the corner point";
        EXPECT_EQ(gc.lifted()->chipPosition, 24);
        s.TapAt(1);
        s.Seconds(0.3);
        ASSERT_NE(gc.selectedChip(), nullptr) << w << "x" << h << ": the near corner point";
        EXPECT_EQ(gc.lifted()->chipPosition, 1);
    }
}

TEST(GameSceneShape, PointNumbersFollowTheirSetting) {
    for (const float off : {0.0f, 1.0f}) {
        GameScene s;
        s.SetNumber("point_numbers_off", off);
        s.Start(1);
        s.Frames(2);
        const platform::SceneObject* numbers = s.world.Find("PointNumbers");
        // Switched off, the numbers are not to be found in the scene at all, which is why the
        // pointer itself is compared.
        EXPECT_EQ(numbers != nullptr, off == 0.0f) << "shown unless switched off";
        EXPECT_TRUE(s.scriptErrors.empty());
    }
}

// Records what is handed over ahead of need; everything else as the null renderer.
class PreparingRenderer final : public platform::render::Renderer {
public:
    // Only addresses are kept, to ask later whether a certain picture was handed over. The sets
    // own nothing, so what they point to must not be read through them.
    std::set<const platform::render::Image*> images;
    std::set<const platform::render::Mesh*> meshes;

    void Prepare(const std::shared_ptr<platform::render::Image>& image) override {
        images.insert(image.get());
    }
    void Prepare(const std::shared_ptr<platform::render::Mesh>& mesh) override {
        meshes.insert(mesh.get());
    }
    bool DrawsPixels() const override { return false; }
    void Render(platform::World&) override {}
    bool CaptureFrame(platform::World&, platform::render::Image&) override { return false; }
    // Texture calls go to the null renderer as a group, so an id handed out by creation is known
    // to the later update, size and destroy calls.
    platform::render::TextureId CreateTexture(int w, int h, const std::uint8_t* rgba,
                                              platform::render::TextureFilter filter) override {
        return null_->CreateTexture(w, h, rgba, filter);
    }
    bool UpdateTexture(platform::render::TextureId id, int x, int y, int w, int h,
                       const std::uint8_t* rgba) override {
        return null_->UpdateTexture(id, x, y, w, h, rgba);
    }
    void DestroyTexture(platform::render::TextureId id) override { null_->DestroyTexture(id); }
    glm::ivec2 TextureSize(platform::render::TextureId id) const override {
        return null_->TextureSize(id);
    }
    int MaxTextureSize() const override { return null_->MaxTextureSize(); }

private:
    // Answers the texture calls for this class and lives exactly as long as it does.
    std::shared_ptr<platform::render::Renderer> null_ = platform::render::MakeNullRenderer();
};

// The looks are drawn once, ahead of the first match where the loading screen gives the time,
// and handed to the renderer then: the first frame of a match would otherwise upload them.
// Every later match takes the same pictures instead of drawing them again.
TEST(GameSceneLooks, MatchesShareTheLooksDrawnAndUploadedAheadOfThem) {
    platform::World loading;
    auto preparing = std::make_shared<PreparingRenderer>();
    // The recorder has to be in place before the looks are prepared, or what is handed over would
    // not be noted.
    platform::render::Renderer::Install(loading, preparing);
    // Each call does one piece of the work and returns true while there may be more, so the loop
    // needs no body.
    while (singleplayer::PrepareLooks(loading)) {
    }
    // Gives the field's first material, or null with a failed expectation when the scene has no
    // field, so the caller can stop cleanly instead of reading through a null pointer.
    const auto fieldLook = [](GameScene& s) {
        const platform::SceneObject* field = s.world.Find("field");
        EXPECT_NE(field, nullptr);
        return field ? field->GetComponent<platform::render::MeshRenderer>()->materials.at(0)
                     : nullptr;
    };
    // Holding the material itself, and not just its address, keeps it alive after the first scene
    // is gone. A newly made material can therefore not turn up at the same address and pass for
    // the shared one.
    std::shared_ptr<platform::render::Material> first;
    const platform::render::Material* firstChecker = nullptr;
    for (int match = 0; match < 2; ++match) {
        GameScene s;
        s.SetNumber("autoroll_off", 1);
        // The two rounds play types 1 and 2, so the sharing is shown across both games and not
        // only for a repeated one.
        GameController& gc = s.Start(1 + match);
        const auto look = fieldLook(s);
        ASSERT_TRUE(look && look->texture);
        const ChipController* chip = gc.chips().front();
        if (match == 0) {
            first = look;
            firstChecker = chip->MaterialsList.at(0).get();
        } else {
            EXPECT_EQ(look, first) << "the second match drew the field again";
            EXPECT_EQ(chip->MaterialsList.at(0).get(), firstChecker);
        }
        // Collects object names so that a failure says which objects brought a picture the loading
        // world never handed over; the set lists each name once.
        std::set<std::string> notPrepared;
        for (const auto* r : s.world.FindComponents<platform::render::MeshRenderer>(true))
            for (const auto& m : r->materials)
                if (m && m->texture && !preparing->images.count(m->texture.get()))
                    notPrepared.insert(r->object().name());
        EXPECT_THAT(notPrepared, ::testing::IsEmpty()) << "pictures first uploaded in a match";
    }
    // Asked again after two matches: starting them must not have made any look due for drawing
    // again.
    EXPECT_FALSE(singleplayer::PrepareLooks(loading)) << "nothing was left to draw";
    EXPECT_FALSE(preparing->meshes.empty()) << "the checkers' mesh";
}

// A picture the renderer could not draw shows as magenta; a tray too small for a side's
// fifteen checkers leaves some standing in its rim.
TEST(GameSceneLooks, EveryPictureIsDrawnAndEachTrayHoldsFifteenCheckers) {
    for (int32_t type : {1, 2}) {
        GameScene s;
        s.SetNumber("autoroll_off", 1);
        GameController& gc = s.Start(type);
        std::vector<std::shared_ptr<platform::render::Material>> materials;
        for (const auto* r : s.world.FindComponents<platform::render::MeshRenderer>()) {
            EXPECT_TRUE(r->mesh && !r->mesh->indices.empty()) << r->object().name();
            materials.insert(materials.end(), r->materials.begin(), r->materials.end());
        }
        // The list of a checker's materials is added to those worn in the scene, so looks not in
        // use at the start are checked too.
        const ChipController* chip = gc.chips().front();
        ASSERT_FALSE(chip->MaterialsList.empty());
        materials.insert(materials.end(), chip->MaterialsList.begin(), chip->MaterialsList.end());
        for (const auto& m : materials) {
            // Checked before the material is read below; a null entry ends the test here.
            ASSERT_TRUE(m);
            if (!m->texture) continue;
            // Asks for the pixels before the size and the byte count are compared.
            m->texture->EnsurePixels();
            const platform::render::Image& image = *m->texture;
            // Four bytes belong to a pixel, so a picture of 256x128 needs 131072 of them. Widening
            // the first factor makes the whole product run in size_t.
            EXPECT_TRUE(image.width > 0 && image.height > 0 &&
                        image.rgba.size() == std::size_t(image.width) * image.height * 4)
                << m->name;
        }

        // White bears off into tray 1, black into tray 3 in the classic game and 2 in the long.
        for (int32_t color : {1, 2}) {
            const std::size_t tray = color == 1 ? 1 : (type == 1 ? 3 : 2);
            const platform::SceneObject* floor = gc.StartZones[tray]->FindChild("tray");
            ASSERT_NE(floor, nullptr);
            const auto well = floor->GetComponent<platform::render::MeshRenderer>()->WorldBounds();
            for (int32_t m = 0; m < 15; ++m) {
                // On its edge: the checker's disc stands across x, its thickness along +z.
                const glm::vec3 at = gc.TrayPlace(color, m);
                // The place is the centre of the disc across x, so the radius counts to both
                // sides. Along z it is one face of the checker, so the thickness is added only at
                // the far end.
                EXPECT_GE(at.x - kCheckerRadius, well.min.x) << type << "/" << color << "/" << m;
                EXPECT_LE(at.x + kCheckerRadius, well.max.x) << type << "/" << color << "/" << m;
                EXPECT_GE(at.z, well.min.z) << type << "/" << color << "/" << m;
                EXPECT_LE(at.z + kCheckerThickness, well.max.z) << type << "/" << color << "/" << m;
                // A checker on its edge has its centre one radius above the floor; taking the
                // radius away must lead back to the floor.
                EXPECT_NEAR(at.y - kCheckerRadius, well.min.y, 0.002f) << "standing on the floor";
            }
        }
        EXPECT_TRUE(s.scriptErrors.empty());
    }
}

// Point 24 is followed by point 1 on white's way, so a 3 takes the checker from 24 to 3, where a
// single black checker stands.
TEST_F(GameSceneTest, AHitCheckerFliesToItsBar) {
    GameController& gc =
        s.Start(1, SavedText(1, {{1, 24, 2}, {1, 13, 13}, {2, 3, 1}, {2, 12, 14}}));
    s.Throw(3, 6);
    const rules::MatchState& m = gc.match();
    // Both records are looked up before the move, while each is still on top of its own point.
    // Afterwards the same pointers tell whether the right checker went to the right place.
    const ChipData* victim = rules::topChip(m, 3);
    const ChipData* hitter = rules::topChip(m, 24);
    std::vector<MoveMade> moves;
    // Subscribed after the throw and before the move, so the list holds what this one move
    // reports.
    gc.moveMade.Add([&](const MoveMade& move) { moves.push_back(move); });
    s.Move(24, 3);
    EXPECT_EQ(victim->chipPosition, rules::kBarColor2);
    // On the bar a checker has lost all its way: its mileage is -1, one below the start of the
    // path.
    EXPECT_EQ(victim->mileage, -1);
    EXPECT_EQ(rules::topChip(m, rules::kBarColor2), victim);
    EXPECT_EQ(rules::topChip(m, 3), hitter);
    const glm::vec3 bar = gc.StackPlace(rules::kBarColor2, 0);
    EXPECT_NEAR(glm::distance(gc.checkerOf(victim)->object().Position(), bar), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(gc.checkerOf(hitter)->object().Position(), gc.StackPlace(3, 0)), 0.0f,
                1e-4f);
    EXPECT_FALSE(gc.checkerOf(victim)->isTaken);
    // A used die stays in the list as 0, so 3-6 becomes 0-6 and the other die keeps its place.
    EXPECT_THAT(m.availableMoves, ElementsAre(0, 6));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].from, 24);
    EXPECT_EQ(moves[0].to, 3);
    EXPECT_EQ(moves[0].pips, 3);
    EXPECT_TRUE(moves[0].hit);
    EXPECT_FALSE(moves[0].borneOff);
}

TEST_F(GameSceneTest, BearingOffThroughTheSideAreaFillsTheTray) {
    // White has twelve checkers on the board and the last argument puts three more in its tray,
    // fifteen in all. The throw 1-1 gives four moves of one step, enough for the move inside and
    // the one off the board.
    GameController& gc = s.Start(2, SavedText(2, {{1, 12, 1}, {1, 10, 11}, {2, 20, 15}}, 3));
    s.Throw(1, 1);
    const rules::MatchState& m = gc.match();
    const ChipData* chip = rules::topChip(m, 12);
    // While a checker flies the board is locked: taps lift nothing and bear nothing off.
    s.TapAt(10);
    s.TapAt(11);
    ASSERT_TRUE(gc.boardLocked());
    EXPECT_EQ(gc.phase(), MatchPhase::Flight);
    // Position 0 stands for the side area. Both taps come while the first checker is in flight, so
    // the checker on 12 must stay in the game.
    s.TapAt(12);
    s.TapAt(0);
    EXPECT_TRUE(chip->in_game);
    EXPECT_EQ(rules::topChip(m, 12), chip);
    s.Seconds(pacing::kUnlock);
    EXPECT_EQ(gc.phase(), MatchPhase::PlayerMove);

    s.TapAt(12);
    // From 12 a single step leaves the board, so lifting this checker opens the way out and shows
    // its zone.
    EXPECT_TRUE(gc.escapeAvailable());
    EXPECT_TRUE(gc.HouseZones[1]->activeSelf());
    s.TapAt(0);
    s.Seconds(pacing::kUnlock);
    EXPECT_FALSE(chip->in_game);
    EXPECT_EQ(chip->mileage, rules::kBorneOff);
    EXPECT_TRUE(m.GameColumns[12].empty());
    // Places in the tray are counted from 0: the three earlier checkers fill 0 to 2 and this one
    // takes 3.
    EXPECT_NEAR(glm::distance(gc.checkerOf(chip)->object().Position(), gc.TrayPlace(1, 3)), 0.0f,
                1e-4f)
        << "next to the three borne off before it";
    EXPECT_FALSE(gc.HouseZones[1]->activeSelf());
}

TEST_F(GameSceneTest, TheRoundEndSavesTheBoardAndTheNextStartRestoresIt) {
    // Neither side can enter from its bar: white's 6-6 meets black's 18, black's 5-5 white's 8.
    const std::string text =
        SavedText(1, {{1, 26, 1}, {1, 8, 12}, {2, 18, 10}, {2, 25, 1}, {2, 1, 4}}, 2, 0, 95.0f, 7);
    GameController& gc = s.Start(1, text);
    const rules::MatchState& m = gc.match();
    EXPECT_EQ(gc.diceDrops(), 7);
    // Start itself runs one frame, which is added to the 95 s of the saved text.
    EXPECT_FLOAT_EQ(gc.gameTime(), 95.0f + 1.0f / 60.0f);
    EXPECT_EQ(rules::topColor(m, 26), 1);
    s.Throw(6, 6);
    ASSERT_EQ(m.currentPlayer, 2);
    // Loaded now because the computer throws by itself after the turn has passed. Its 5 would
    // enter on point 8, which twelve white checkers hold.
    s.LoadDice(5, 5);
    platform::log::Capture log;
    // Long enough for the computer to throw after 1 s and read after another, find no move and
    // hand the turn back, which ends the round.
    s.Seconds(3.1);
    EXPECT_TRUE(log.Contains("noMoreMoves"));
    EXPECT_TRUE(log.Contains("NEXT PLAYER MOVE: 1"));
    EXPECT_EQ(m.currentPlayer, 1);
    EXPECT_EQ(m.roundNumber, 3);

    const auto rows = s.metrics->GetTableData<MetricsTypes::SavedGames>();
    ASSERT_EQ(rows.size(), 1u);
    const std::string saved = rows[0]->game_data.value_or("");
    // Searching at position 0 only makes this a test of the beginning of the text. The throw count
    // went from 7 to 8: the human's throw was added, the computer's was not.
    EXPECT_EQ(saved.rfind("{\"gameTime\":\"99\", \"dicesDrop\":\"8\",\"chipPosition\":[[", 0), 0u);
    const rules::SavedGameParse parsed = rules::parseSavedGame(saved, 1);
    ASSERT_TRUE(parsed.data) << parsed.error;

    // The values are copied out because the next Start builds another match; comparing them shows
    // that the saved text carries every checker's place, mileage and state.
    std::vector<std::array<int32_t, 4>> before;
    for (const ChipController* checker : gc.chips()) {
        const ChipData& c = gc.record(*checker);
        before.push_back({c.color, c.chipPosition, c.mileage, c.in_game ? 1 : 0});
    }
    // Without a text of its own, this start takes up the row that the round's end has just
    // written.
    GameController& again = s.Start(1);
    std::vector<std::array<int32_t, 4>> after;
    for (const ChipController* checker : again.chips()) {
        const ChipData& c = again.record(*checker);
        after.push_back({c.color, c.chipPosition, c.mileage, c.in_game ? 1 : 0});
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(again.match().currentPlayer, 1);
    // The round number is not carried over: the match stood at 3 when it was saved and a resumed
    // match begins at 2 again.
    EXPECT_EQ(again.match().roundNumber, 2);
    EXPECT_EQ(s.Games(1), 0);
    // The bar checker lies on the bar column's far end, the borne-off ones in their tray.
    const ChipController* barChip = again.checkerOf(rules::topChip(again.match(), 26));
    EXPECT_NEAR(glm::distance(barChip->object().Position(), again.StackPlace(26, 0)), 0.0f, 1e-4f);
}

TEST_F(GameSceneTest, AnUnusableSavedTextStartsAfreshYetCountsAsResumed) {
    platform::log::Capture log;
    // The position 27 lies beyond 26, the last of the bars, so the whole text is refused and the
    // usual start position is set up instead.
    GameController& gc = s.Start(2, "{\"gameTime\":\"12\", \"chipPosition\":[[1, 27, 0, 1]]}");
    // Counts the lines that hold the message, each adding 0 or 1, because the warning has to come
    // exactly once.
    int lines = 0;
    for (const std::string& line : log.Lines())
        lines += line.find("Saved game of type 2 ignored") != std::string::npos;
    EXPECT_EQ(lines, 1);
    const rules::MatchState& m = gc.match();
    EXPECT_EQ(m.GameColumns[13].size(), 15u);
    EXPECT_EQ(m.GameColumns[1].size(), 15u);
    // Unlike a new match there is no opening roll: player 1 is to throw, the round is 2 and the
    // match is not added to the games played.
    EXPECT_EQ(m.currentPlayer, 1);
    EXPECT_EQ(m.roundNumber, 2);
    EXPECT_EQ(gc.diceDrops(), 0);
    EXPECT_EQ(s.Games(2), 0);
    for (const ChipController* c : gc.chips())
        EXPECT_TRUE(gc.record(*c).in_game);
}

TEST_F(GameSceneTest, AHumanWinIsRecordedOnceWithTheDayCounters) {
    // 31 December 2027, noon UTC: a day code above 2^24 that a float cannot hold exactly.
    Korvi::Utils::UNIXTime::ScopedClock clock(1830254400);
    // Thirteen white checkers are already off and the last two stand on 12 and 11, which a 1 and a
    // 2 take off exactly.
    const std::string lastTwo = SavedText(2, {{1, 12, 1}, {1, 11, 1}, {2, 20, 15}}, 13);
    std::optional<MatchOutcome> outcome;
    auto winOnce = [&] {
        // Each call takes up the same saved position in a new match, so one call adds one win.
        GameController& gc = s.Start(2, lastTwo);
        gc.matchEnded.Add([&](const MatchOutcome& o) { outcome = o; });
        s.Throw(1, 2);
        s.Move(12, 0);
        s.Move(11, 0);
        // The end is shown a short while after the last move, so the wait has to cover that delay.
        s.Seconds(1.0);
        EXPECT_TRUE(gc.gameOverShowed());
        EXPECT_EQ(gc.phase(), MatchPhase::GameOver);
    };
    platform::log::Capture log;
    winOnce();
    EXPECT_TRUE(log.Contains("GAME OVER! WINNER: 1"));
    EXPECT_FALSE(log.Contains("NEXT PLAYER MOVE")) << "the turn does not pass after the end";
    EXPECT_EQ(s.Wins(2), 1) << "two checks after the last two moves count one win";
    EXPECT_EQ(s.Games(2), 1);
    EXPECT_FLOAT_EQ(s.Number("wins"), 1.0f);
    EXPECT_FLOAT_EQ(s.Number("today_wins"), 1.0f);
    // The date is packed as day, month and year: 31 December 2027 gives 31122027. Floats of this
    // size lie 2 apart, so it is kept as 31122028; the expected code goes through the same
    // conversion, or the days would seem to differ.
    auto dayCode = [] {
        const auto now = Korvi::Utils::UNIXTime::Today();
        return static_cast<float>(now.day() * 1000000 + now.month() * 10000 + now.year());
    };
    EXPECT_FLOAT_EQ(s.Number("last_win_date"), dayCode());
    EXPECT_EQ(s.SavedRows(2), 0);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->results.game_chips, 15);
    EXPECT_EQ(outcome->results.game_type, 2);

    winOnce();
    EXPECT_FLOAT_EQ(s.Number("today_wins"), 2.0f) << "a second win on the same day";
    EXPECT_FLOAT_EQ(s.Number("wins"), 2.0f);
    // One day on is 1 January 2028. The stored date no longer matches, so the day's counter starts
    // over while the total goes on to three.
    clock.Advance(86400);
    winOnce();
    EXPECT_FLOAT_EQ(s.Number("today_wins"), 1.0f) << "the first win of a new day";
    EXPECT_FLOAT_EQ(s.Number("last_win_date"), dayCode());
    EXPECT_EQ(s.Wins(2), 3);
}

// The writes of each transaction committed on a connection, as SQL with its values.
struct CommitTrace {
    // One entry for each transaction that reached its COMMIT, in that order.
    std::vector<std::vector<std::string>> commits;
    // The writes seen since the last BEGIN. They move to the list above at COMMIT; after a
    // rollback the next BEGIN throws them away.
    std::vector<std::string> open;

    // Borrowed, not owned: the connection has to stay open until the trace is destroyed, which
    // still calls into it.
    sqlite3* db;

    // SQLite reports each statement as it starts to run and passes this object's address back to
    // Step.
    explicit CommitTrace(sqlite3* connection) : db(connection) {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Step, this);
    }
    // Takes the callback off again; otherwise SQLite would go on calling Step with the address of
    // a destroyed object.
    ~CommitTrace() { sqlite3_trace_v2(db, 0, nullptr, nullptr); }
    // SQLite holds the address of the one registered object. A copy would not be registered, yet
    // its destructor would take the callback away from the original.
    CommitTrace(const CommitTrace&) = delete;
    CommitTrace& operator=(const CommitTrace&) = delete;
    // Static because SQLite calls it through a plain function pointer; the object comes back as
    // the second argument.
    static int Step(unsigned, void* self, void* statement, void*) {
        auto& trace = *static_cast<CommitTrace*>(self);
        auto* stmt = static_cast<sqlite3_stmt*>(statement);
        // The text with its bound values filled in, which lets the tests look for names such as
        // 'wins'. SQLite allocates it, so it must go back through sqlite3_free, and it may be
        // null, which is turned into an empty text.
        char* expanded = sqlite3_expanded_sql(stmt);
        std::string sql = expanded ? expanded : "";
        sqlite3_free(expanded);
        if (sql.rfind("BEGIN", 0) == 0) {
            trace.open.clear();
        } else if (sql.rfind("COMMIT", 0) == 0) {
            trace.commits.push_back(std::move(trace.open));
        } else if (!sqlite3_stmt_readonly(stmt)) {
            // Statements that only read are left out, so a commit lists just what it changed.
            trace.open.push_back(std::move(sql));
        }
        return 0;
    }
    // The commits with a write that holds `part`.
    std::vector<std::vector<std::string>> With(const std::string& part) const {
        std::vector<std::vector<std::string>> found;
        for (const auto& commit : commits) {
            for (const std::string& sql : commit) {
                if (sql.find(part) != std::string::npos) {
                    found.push_back(commit);
                    // One matching write is enough; going on would list the same commit again for
                    // every further match.
                    break;
                }
            }
        }
        return found;
    }
    static bool Holds(const std::vector<std::string>& commit, const std::string& part) {
        for (const std::string& sql : commit) {
            if (sql.find(part) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(GameSceneTest, TheEndOfARoundAndTheEndOfAMatchEachWriteInOneCommit) {
    // Held by pointer so that it can be ended in the middle of the test, before the second trace
    // begins.
    auto trace = std::make_unique<CommitTrace>(s.metrics->connection->handle());
    // A third checker on 10 stays behind after the two moves, so the match goes on and the turn
    // passes to the computer.
    GameController& gc =
        s.Start(2, SavedText(2, {{1, 12, 1}, {1, 11, 1}, {1, 10, 1}, {2, 20, 15}}, 12));
    s.Throw(1, 2);
    s.Move(12, 0);
    s.Move(11, 0);
    // The round ends as the computer's turn passes back: its position, the match's record and
    // the dice tally of both throws.
    for (int i = 0; i < 600 && gc.match().currentPlayer != 1; ++i)
        s.Seconds(0.05);
    ASSERT_EQ(gc.match().currentPlayer, 1);
    ASSERT_FALSE(gc.gameOverShowed());
    const auto round = trace->With("'dice_stats'");
    // The tally of both throws is written once for the round, not at each throw.
    ASSERT_EQ(round.size(), 1u);
    for (const char* part : {"\"SavedGames\"", "\"MatchRecords\""})
        EXPECT_TRUE(CommitTrace::Holds(round[0], part)) << part;
    // A connection has room for one trace callback. If this one were destroyed after the next had
    // registered, it would take the next one's callback away.
    trace.reset();

    CommitTrace end(s.metrics->connection->handle());
    GameController& last = s.Start(2, SavedText(2, {{1, 12, 1}, {1, 11, 1}, {2, 20, 15}}, 13));
    s.Throw(1, 2);
    s.Move(12, 0);
    s.Move(11, 0);
    s.Seconds(1.0);
    ASSERT_TRUE(last.gameOverShowed());
    // Deleting the saved match marks the commit of the end, since an ended match must not be
    // offered again.
    const auto ended = end.With("DELETE FROM \"SavedGames\"");
    ASSERT_EQ(ended.size(), 1u);
    for (const char* part : {"\"GameStats\"", "'wins'", "'today_wins'", "\"MatchRecords\"",
                             "'dice_stats'", "'unsent_wins'"})
        EXPECT_TRUE(CommitTrace::Holds(ended[0], part)) << part;
    // The commit with the end's records is also the last one, so no part of them followed on its
    // own.
    EXPECT_EQ(end.commits.back(), ended[0]) << "nothing of the end written after it";
}

TEST_F(GameSceneTest, TheRecordsOfAMatchEndAreWrittenTogetherOrNotAtAll) {
    // A win already counted, so the row the cache shares is changed in place by the next one.
    auto stats = std::make_shared<MetricsTypes::GameStats>();
    stats->game_type_id = 2;
    stats->games = 3;
    stats->wins = 1;
    s.metrics->AddRowData(stats);
    s.SetNumber("wins", 1.0f);
    // The last write of the group fails, as a crash or a full disk would stop it.
    s.metrics->connection->Execute(
        "CREATE TRIGGER fail_day BEFORE UPDATE ON Variables WHEN NEW.name = 'today_wins' "
        "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    GameController& gc = s.Start(2, SavedText(2, {{1, 12, 1}, {1, 11, 1}, {2, 20, 15}}, 13));
    s.Throw(1, 2);
    s.Move(12, 0);
    s.Move(11, 0);
    s.Seconds(1.0);
    ASSERT_TRUE(gc.gameOverShowed());
    // Asks the database directly, past the rows the game holds in memory. The queries must give
    // one integer value, as anything else cannot be unpacked here.
    auto fromFile = [&](const char* query) {
        return std::get<std::int64_t>(*s.metrics->connection->QueryValue(query));
    };
    // The file shows none of the end; the game shows all of it, and the ended match is not
    // offered again.
    EXPECT_EQ(fromFile("SELECT sum(wins) FROM GameStats"), 1);
    EXPECT_EQ(fromFile("SELECT count(*) FROM SavedGames"), 1);
    // The game's own view is already at two wins while the file still shows one.
    EXPECT_EQ(s.Wins(2), 2);
    EXPECT_EQ(s.SavedRows(2), 0);
    EXPECT_FLOAT_EQ(s.Number("wins"), 2.0f);
    EXPECT_FLOAT_EQ(s.Number("today_wins"), 1.0f);

    // Once the file takes writes again, the next one brings all of it, once.
    s.metrics->connection->Execute("DROP TRIGGER fail_day");
    // Counting the new match is a write, and the records held back go out with it.
    s.Start(1);
    EXPECT_EQ(s.metrics->pendingRecords(), 0u);
    EXPECT_EQ(fromFile("SELECT sum(wins) FROM GameStats"), 2);
    // Limited to type 2, because the match just started is of type 1 and may have a row of its
    // own.
    EXPECT_EQ(fromFile("SELECT count(*) FROM SavedGames WHERE game_type = 2"), 0);
    EXPECT_EQ(fromFile("SELECT number FROM Variables WHERE name = 'wins'"), 2);
}

TEST_F(GameSceneTest, AWinTheStoreCannotWriteIsKeptToldOnceAndWrittenAtTheNextSave) {
    // Started while the store can still be written, so the saved match is in the file; its row is
    // the one counted there after the failed end.
    GameController& gc = s.Start(2, SavedText(2, {{1, 12, 1}, {1, 11, 1}, {2, 20, 15}}, 13));
    // Every write now fails in SQLite as in a read-only folder.
    s.metrics->connection->Execute("PRAGMA query_only = 1");
    platform::log::Capture log;
    s.Throw(1, 2);
    s.Move(12, 0);
    s.Move(11, 0);
    s.Seconds(1.0);
    ASSERT_TRUE(gc.gameOverShowed());
    // The game counts the win at once; the file has none of it.
    EXPECT_GT(s.metrics->pendingRecords(), 0u);
    EXPECT_EQ(s.Wins(2), 1);
    EXPECT_EQ(s.SavedRows(2), 0);
    EXPECT_EQ(std::get<std::int64_t>(
                  *s.metrics->connection->QueryValue("SELECT count(*) FROM SavedGames")),
              1);
    const platform::ui::Text* notice = HudOf(s)->saveNotice;
    EXPECT_TRUE(notice->object().activeSelf());
    EXPECT_THAT(notice->text, ::testing::HasSubstr("readonly database"));
    // Several records fail to be written, but the log may mention it only once.
    int lines = 0;
    for (const std::string& line : log.Lines())
        lines += line.rfind("Records:", 0) == 0;
    EXPECT_EQ(lines, 1);
    s.Seconds(10.0);
    EXPECT_FALSE(notice->object().activeSelf()) << "the note goes after a while";

    // Writable again: the next save, here the count of a new match, writes the kept win first.
    s.metrics->connection->Execute("PRAGMA query_only = 0");
    s.Start(1);
    EXPECT_EQ(s.metrics->pendingRecords(), 0u);
    EXPECT_EQ(s.Wins(2), 1);
    EXPECT_EQ(s.SavedRows(2), 0);
    EXPECT_FLOAT_EQ(s.Number("wins"), 1.0f);
    EXPECT_EQ(s.Games(1), 1);
    // Fails a second time within the same run, to show that records are kept again but the player
    // is not told again.
    s.metrics->connection->Execute("PRAGMA query_only = 1");
    s.Start(1);
    s.Seconds(1.0);
    EXPECT_GT(s.metrics->pendingRecords(), 0u);
    EXPECT_FALSE(HudOf(s)->saveNotice->object().activeSelf()) << "told once per run";
    // Lifts the block again before the fixture takes the scene down.
    s.metrics->connection->Execute("PRAGMA query_only = 0");
}

TEST_F(GameSceneTest, CountersAtTheirLimitStayThereInsteadOfWrapping) {
    auto stats = std::make_shared<MetricsTypes::GameStats>();
    stats->game_type_id = 2;
    // The largest 32-bit signed value: one more would wrap to a negative count.
    stats->games = 2147483647;
    stats->wins = 2147483647;
    s.metrics->AddRowData(stats);
    // A float cannot hold 2147483647 and stores 2147483648 instead. The checks at the end
    // therefore ask for more than two thousand million and not for an exact number.
    s.SetNumber("wins", 2147483647.0f);
    s.SetNumber("today_wins", 2147483647.0f);
    // The last win is dated today so that the day's counter is raised from its limit; with another
    // date it would start over at 1 and the limit would not be tried.
    s.SetNumber("last_win_date", [] {
        const auto now = Korvi::Utils::UNIXTime::Today();
        return static_cast<float>(now.day() * 1000000 + now.month() * 10000 + now.year());
    }());
    GameController& gc = s.Start(2, SavedText(2, {{1, 12, 1}, {1, 11, 1}, {2, 20, 15}}, 13));
    s.Throw(1, 2);
    s.Move(12, 0);
    s.Move(11, 0);
    s.Seconds(1.0);
    ASSERT_TRUE(gc.gameOverShowed());
    EXPECT_EQ(s.Wins(2), 2147483647);
    EXPECT_EQ(s.Games(2), 2147483647);
    EXPECT_GT(s.Number("wins"), 2.0e9f);
    EXPECT_GT(s.Number("today_wins"), 2.0e9f);
}

TEST_F(GameSceneTest, AComputerWinRecordsOnlyTheResultAndIsNotSavedAgain) {
    // Black has fourteen checkers off and the last one on 24, so a single move ends the match once
    // the human has played.
    GameController& gc = s.Start(2, SavedText(2, {{2, 24, 1}, {1, 5, 15}}, 0, 14));
    std::vector<MatchOutcome> outcomes;
    gc.matchEnded.Add([&](const MatchOutcome& o) { outcomes.push_back(o); });
    s.Throw(1, 2);
    s.Move(5, 6);
    // Loaded before the human's second move, because the turn passes with that move and the
    // computer then throws by itself.
    s.LoadDice(3, 5);
    s.Move(5, 7);
    // The computer's throw 1 s after the pass, its read 1 s later, its choice 1 s after that,
    // its move 0.5 s on and the end 0.8 s after the move.
    s.Seconds(3.6);
    // The steps listed above add up to 4.3 s after the pass, part of which went by inside the last
    // move. This check falls just before the end and the next one just after it.
    EXPECT_FALSE(gc.gameOverShowed());
    s.Seconds(0.15);
    EXPECT_TRUE(gc.gameOverShowed());
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].winner, 2);
    EXPECT_EQ(outcomes[0].results.game_chips, 15);
    // A win of the computer ends the match and removes its saved row, but leaves both counts of
    // wins at 0.
    EXPECT_EQ(s.Wins(2), 0);
    EXPECT_FLOAT_EQ(s.Number("wins"), 0.0f);
    EXPECT_EQ(s.SavedRows(2), 0);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].results.game_chips, 15);
    // Gives any step still waiting from the ended match time to run, so that a late save or a
    // second report of the end would show.
    s.Seconds(5.0);
    EXPECT_EQ(s.SavedRows(2), 0) << "the ended match's later steps do not save it again";
    EXPECT_EQ(outcomes.size(), 1u);
}

}  // namespace
}  // namespace singleplayer
