/*
 * Plays matches in a test scene and checks the records they leave in the metrics store.
 * PlayAndReplay drives a match with scripted taps, polls the store through Rows while it runs,
 * then parses the stored text and replays it through the rules to compare the final boards. The
 * resume test leaves a match by reloading its scene and expects the same row to grow until the
 * game is over. The last test plays nothing and writes records directly, to check how many are
 * kept and how a repeated name is handled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "app/Variables.h"
#include "content/game/Autoplay.h"
#include "content/game/SinglePlayerScene.h"
#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "engine/GameController.h"
#include "engine/MatchRecorder.h"
#include "engine/rules/MatchRecord.h"
#include "engine/rules/PositionText.h"
#include "platform/core/Random.h"
#include "tests/content/game/GameScene.h"

namespace {

using singleplayer::testing::GameScene;

// Sorted by id because the tests rely on the order: the retention test reads the front as the
// oldest row and the back as the newest. The filter accepts every row, so unfinished matches are
// returned too.
std::vector<std::shared_ptr<MetricsTypes::MatchRecords>> Rows(DataManager& metrics) {
    auto rows = metrics.FindAll<MetricsTypes::MatchRecords>(
        [](const MetricsTypes::MatchRecords&) { return true; });
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->id < b->id; });
    return rows;
}

// A whole match played by scripted taps: the store holds its record from the first round's end
// on, and the finished record replays through the rules to the board the match ended on.
void PlayAndReplay(int32_t type, std::uint64_t seed, std::optional<std::string> position = {}) {
    platform::SeedRunRandom(seed);
    GameScene scene;
    if (position) {
        scene.variables->positionForRun = *position;
        // The saved game's data is only a marker, not a match text: after the match from the given
        // position this row must still be the only one and hold the same words.
        auto saved = std::make_shared<MetricsTypes::SavedGames>();
        saved->game_type = type;
        saved->game_data = "the player's own match";
        scene.metrics->AddRowData(saved);
    }
    platform::SceneObject* driver = scene.world.CreateObject("Autoplay");
    driver->AddComponent<singleplayer::ScriptedPlayer>();
    auto* director = driver->AddComponent<singleplayer::AutoplayDirector>();
    director->matches = 1;
    director->gameType = type;
    director->loadFirstMatch = true;
    bool finished = false;
    // A run reported with ok false does not count as finished; the loop then goes on until failed
    // is set or its 216,000 frames are used up.
    director->onFinished = [&](int32_t, int32_t, bool ok) { finished = ok; };
    std::string finalPosition;
    int32_t winner = 0;
    // The board is read at the moment the match is reported, so nothing the scene does afterwards
    // can change the text that the replay is compared with.
    director->onMatch = [&](const singleplayer::MatchRecord& r) {
        finalPosition = rules::positionText(singleplayer::FindController(scene.world)->match());
        winner = r.winner;
    };
    bool seenInPlay = false;
    for (int frame = 0; frame < 60 * 60 * 60 && !finished && !director->failed; ++frame) {
        scene.world.Step(singleplayer::testing::kFrame);
        // A result of 0 marks a match still in play. The store is queried once in 60 frames and no
        // more after the first hit, since each query collects and sorts the rows.
        if (!seenInPlay && frame % 60 == 0) {
            const auto rows = Rows(*scene.metrics);
            seenInPlay = rows.size() == 1 && rows[0]->result == 0 && rows[0]->turns > 0;
        }
    }
    ASSERT_TRUE(finished);
    EXPECT_TRUE(seenInPlay) << "the record is written with the round-end saves";
    // Calling front() on an empty list would be undefined, but gtest evaluates the streamed
    // message only when the check fails, and then there is an error to show.
    EXPECT_TRUE(scene.scriptErrors.empty()) << scene.scriptErrors.front();

    const auto rows = Rows(*scene.metrics);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->result, winner);
    EXPECT_EQ(rows[0]->game_type, type);
    std::string error;
    const auto record = rules::parseRecordText(rows[0]->record.value_or(""), &error);
    ASSERT_TRUE(record) << error;
    EXPECT_EQ(record->winner, winner);
    EXPECT_EQ(rows[0]->turns, static_cast<int32_t>(record->turns.size()));
    if (position) {
        EXPECT_EQ(record->start, *position);
        const auto saved = scene.metrics->GetTableData<MetricsTypes::SavedGames>();
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_EQ(saved[0]->game_data, "the player's own match");
        EXPECT_EQ(scene.Games(type), 0) << "a given position counts in no statistics";
    }
    rules::OwnedMatch replayed(type);
    ASSERT_TRUE(rules::replay(*record, replayed, nullptr, &error)) << error;
    EXPECT_EQ(rules::positionText(replayed.state), finalPosition);
}

TEST(MatchRecorder, APlayedMatchsRecordReplaysToItsFinalPosition) {
    PlayAndReplay(1, 3);
    PlayAndReplay(2, 4);
}

TEST(MatchRecorder, AMatchFromAGivenPositionIsRecordedFromItAndLeavesTheSavedGameAlone) {
    // The computer to move in a bear-off race with a checker of the player's on the bar.
    const std::string position = "C2/-3,-3,-3,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,2,3,4,5/1,0";
    PlayAndReplay(1, 5, position);
}

TEST(MatchRecorder, AResumedMatchGoesOnInItsOwnRecord) {
    platform::SeedRunRandom(8);
    GameScene scene;
    // Kept across the scene's reload, as the player is.
    scene.world.CreateObject("Player")->AddComponent<singleplayer::ScriptedPlayer>();
    scene.Start(1);
    // done() is asked again after the loop, so the return value tells a met condition from a loop
    // that ran out of frames.
    auto playUntil = [&](const std::function<bool()>& done) {
        for (int frame = 0; frame < 60 * 60 * 60 && !done(); ++frame)
            scene.world.Step(singleplayer::testing::kFrame);
        return done();
    };
    // Left after some rounds have been saved with their record.
    ASSERT_TRUE(playUntil([&] {
        const auto rows = Rows(*scene.metrics);
        return rows.size() == 1 && rows[0]->turns >= 12;
    }));
    const auto left = Rows(*scene.metrics).front();
    const auto before = rules::parseRecordText(left->record.value_or(""));
    ASSERT_TRUE(before);
    ASSERT_EQ(left->result, 0);

    scene.world.LoadScene(singleplayer::kSceneName);
    scene.Frames(2);
    GameController* gc = scene.gc();
    ASSERT_TRUE(gc && gc->resumedMatch());
    ASSERT_TRUE(playUntil([&] { return gc->gameOverShowed(); }));
    scene.Frames(2);

    const auto rows = Rows(*scene.metrics);
    ASSERT_EQ(rows.size(), 1u) << "no second record for the same match";
    EXPECT_EQ(rows[0]->id, left->id);
    EXPECT_NE(rows[0]->result, 0);
    std::string error;
    const auto record = rules::parseRecordText(rows[0]->record.value_or(""), &error);
    ASSERT_TRUE(record) << error;
    EXPECT_EQ(record->start, before->start);
    // Strictly more turns than before the reload, which also keeps record->turns[t] in range in
    // the loop below.
    ASSERT_GT(record->turns.size(), before->turns.size());
    for (std::size_t t = 0; t < before->turns.size(); ++t) {
        EXPECT_EQ(record->turns[t].die1, before->turns[t].die1) << "turn " << t + 1;
        EXPECT_EQ(record->turns[t].moves.size(), before->turns[t].moves.size()) << "turn " << t + 1;
    }
    rules::OwnedMatch replayed(1);
    ASSERT_TRUE(rules::replay(*record, replayed, nullptr, &error)) << error;
    EXPECT_EQ(rules::positionText(replayed.state), rules::positionText(gc->match()));
    EXPECT_TRUE(scene.scriptErrors.empty());
}

TEST(MatchRecorder, TheStoreKeepsTheNewestRecordsAndDropsTheOldest) {
    GameScene scene;
    rules::MatchRecord record;
    record.turns.push_back(rules::RecordedTurn{1, 3, 1, {}});
    // The names run from "match 0" to "match kKept + 2", three more than are kept, so 0, 1 and 2
    // are dropped and "match 3" is the oldest left.
    const std::size_t written = MatchRecorder::kKept + 3;
    for (std::size_t i = 0; i < written; ++i)
        MatchRecorder::Write(*scene.metrics, "match " + std::to_string(i), record, 2);
    // Written again under its name, a record is updated, not added.
    MatchRecorder::Write(*scene.metrics, "match " + std::to_string(written - 1), record, 1);
    const auto rows = Rows(*scene.metrics);
    ASSERT_EQ(rows.size(), MatchRecorder::kKept);
    // Had the second write of the last name added a row, one more old row would have gone and the
    // front would be "match 4".
    EXPECT_EQ(rows.front()->uid, "match 3");
    EXPECT_EQ(rows.back()->uid, "match " + std::to_string(written - 1));
    EXPECT_EQ(rows.back()->result, 1);
}

}  // namespace
