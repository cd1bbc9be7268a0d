/*
 * Plays whole matches through scripted taps in a headless world and checks what they leave behind.
 * An AutoplayDirector starts the match and reports through onMatch and onFinished, while a
 * ScriptedPlayer taps for the human side; stepping frames drives them both. One helper counts
 * throws, passes and borne-off checkers against the match's record and the stores. The other turns
 * a finished match into a string, so two runs from one seed can be compared. Both helpers set the
 * seed before they build the world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "content/game/Autoplay.h"
#include "content/game/SinglePlayerScene.h"
#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "engine/ChipController.h"
#include "engine/GameController.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Random.h"
#include "profile/PlayerData.h"
#include "tests/content/game/GameScene.h"

namespace singleplayer {
namespace {

using testing::GameScene;

// Plays one whole match of the type through scripted taps and checks its end and its records.
void PlayOneMatch(int32_t type, std::uint64_t seed) {
    platform::SeedRunRandom(seed);
    GameScene scene;
    platform::SceneObject* driver = scene.world.CreateObject("Autoplay");
    auto* player = driver->AddComponent<ScriptedPlayer>();
    auto* director = driver->AddComponent<AutoplayDirector>();
    director->matches = 1;
    director->gameType = type;
    director->loadFirstMatch = true;
    std::vector<MatchRecord> records;
    bool finished = false;
    // Stays false when the run ends with ok false, so a failed run cannot pass the assertion on
    // finished below.
    director->onFinished = [&](int32_t, int32_t, bool ok) { finished = ok; };

    // Counts the winner's checkers that are out of play when the match is reported; a won match
    // must bring it to 15, the whole side.
    int32_t borneOff = 0;
    director->onMatch = [&](const MatchRecord& r) {
        records.push_back(r);
        const GameController* gc = FindController(scene.world);
        for (const ChipController* chip : gc->chips())
            if (gc->record(*chip).color == r.winner && !gc->record(*chip).in_game) ++borneOff;
    };
    // Every turn but the last ends in exactly one pass; each begins with one throw.
    int32_t throws = 0;
    int32_t passes = 0;
    GameController* watched = nullptr;
    // The cap is 60 * 60 * 60 = 216000 frames, one hour of game time at kFrame, so a stuck match
    // ends in a failed assertion and not in a hang.
    platform::StepFramesUntil(
        scene.world,
        [&] {
            // The controller exists only after the director has loaded the scene, so it is looked
            // up until found. Once watched is set, the handlers are not added again, which would
            // count each throw and pass twice.
            if (!watched && (watched = FindController(scene.world))) {
                // A read whose player is 0 adds nothing, so only throws credited to a side are
                // counted.
                watched->diceRead.Add([&](const DiceRead& d) { throws += d.player != 0; });
                watched->turnPassed.Add([&](int32_t) { ++passes; });
            }
            return finished || director->failed;
        },
        60 * 60 * 60, testing::kFrame);

    ASSERT_TRUE(finished);
    // Fatal, because records[0] is read right below.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(passes, throws - 1);
    const MatchRecord& r = records[0];
    EXPECT_EQ(r.game_type, type);
    EXPECT_EQ(borneOff, 15);
    EXPECT_EQ(player->failedTaps, 0);
    EXPECT_EQ(r.dice_drops, r.rounds - 1)
        << "every human turn but an opening one is thrown by request";
    EXPECT_EQ(scene.Games(type), 1);
    // A win is kept per type in the GameStats rows and also in the "wins" variable; both must rise
    // only when side 1 won.
    EXPECT_EQ(scene.Wins(type), r.winner == 1 ? 1 : 0);
    EXPECT_EQ(scene.Number("wins"), r.winner == 1 ? 1.0f : 0.0f);
    // No saved game may be left once the match is over.
    EXPECT_EQ(scene.SavedRows(type), 0);
}

// What a whole seeded match leaves behind: its record and where every checker ended up. The
// stored opponent_strong (read as the level that stands for it) can play the computer's side,
// the hand-written strong player the scripted human side.
// A saved game of the type, when given, is resumed instead of a new match.
std::string MatchFingerprint(int32_t type, std::uint64_t seed, bool strongComputer = false,
                             bool strongHuman = false,
                             std::optional<std::string> savedGame = std::nullopt) {
    platform::SeedRunRandom(seed);
    GameScene scene;
    if (strongComputer) scene.SetNumber("opponent_strong", 1);
    // GameScene::Start is not used here, as the director loads the match itself, so the saved row
    // has to be in the store before the first frame.
    if (savedGame) {
        auto row = std::make_shared<MetricsTypes::SavedGames>();
        row->game_type = type;
        row->game_data = *savedGame;
        scene.metrics->AddRowData(row);
    }
    platform::SceneObject* driver = scene.world.CreateObject("Autoplay");
    auto* player = driver->AddComponent<ScriptedPlayer>();
    player->policy = strongHuman ? "strong" : "greedy";
    auto* director = driver->AddComponent<AutoplayDirector>();
    director->matches = 1;
    director->gameType = type;
    director->loadFirstMatch = true;
    std::string fingerprint;
    bool finished = false;
    director->onFinished = [&](int32_t, int32_t, bool ok) { finished = ok; };
    director->onMatch = [&](const MatchRecord& r) {
        fingerprint = MatchJson(r);
        const GameController* gc = FindController(scene.world);
        for (const ChipController* chip : gc->chips()) {
            const glm::vec3 p = chip->object().Position();
            fingerprint += " " + std::to_string(gc->record(*chip).chipPosition) + "@" +
                           std::to_string(p.x) + "," + std::to_string(p.y) + "," +
                           std::to_string(p.z);
        }
    };
    platform::StepFramesUntil(
        scene.world, [&] { return finished || director->failed; }, 60 * 60 * 60, testing::kFrame);
    EXPECT_EQ(player->failedTaps, 0);
    // An unfinished match gives an empty string. Callers must rule that out before comparing, or
    // two failed runs would count as equal.
    return finished ? fingerprint : std::string();
}

TEST(Autoplay, TheSameSeedReplaysTheSameMatch) {
    const std::string first = MatchFingerprint(1, 7);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(MatchFingerprint(1, 7), first) << "dice, opponent and taps all draw from the seed";
}

TEST(Autoplay, TheSameSeedReplaysTheStrongLevelAgainstTheStrongPlayer) {
    // A middle game, so the searches of the whole match stay few.
    const std::string classic = testing::SavedText(1, {{1, 7, 4},
                                                       {1, 8, 3},
                                                       {1, 24, 3},
                                                       {1, 13, 2},
                                                       {1, 10, 3},
                                                       {2, 18, 4},
                                                       {2, 17, 3},
                                                       {2, 1, 3},
                                                       {2, 12, 2},
                                                       {2, 15, 3}});
    const std::string first = MatchFingerprint(1, 9, true, true, classic);
    // Makes sure the strong level really played, since the record names the opponent. An empty
    // fingerprint fails here too.
    ASSERT_NE(first.find("\"opponent\":\"level-3\""), std::string::npos) << first;
    EXPECT_EQ(MatchFingerprint(1, 9, true, true, classic), first);
}

TEST(Autoplay, AWholeClassicMatchThroughScriptedTaps) {
    PlayOneMatch(1, 3);
}

// Type 2 goes through the same checks as type 1, down to the 15 borne-off checkers and the single
// pass per turn.
TEST(Autoplay, AWholeLongMatchThroughScriptedTaps) {
    PlayOneMatch(2, 4);
}

}  // namespace
}  // namespace singleplayer
