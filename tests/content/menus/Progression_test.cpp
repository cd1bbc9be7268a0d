// The progression of the main menu: the level check with its window, the chest in its states,
// the award window's grants and the wins panel, each read back from the player's store.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "data/DataManager.h"
#include "data/Language.h"
#include "data/MetricsTypes.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/UISystem.h"
#include "profile/AwardWnd.h"
#include "profile/ImageDimEffect.h"
#include "profile/NewLevelWndUIE.h"
#include "profile/Progression.h"
#include "profile/UIEChest.h"
#include "tests/content/menus/MenuScene.h"
#include "ui/LayoutHelpers.h"
#include "util/UNIXTime.h"

namespace {

using menus::testing::MenuScene;

// The shipped ladder begins (1, 0), (2, 2), (3, 5), (4, 9) and ends at level 40 with 819 wins.
TEST(LevelCheck, TheMenuTurnsWinsIntoALevelWithOneRewardAndAnnouncesIt) {
    // Each case gives the wins and the stored level before the menu opens, then the level expected
    // afterwards. The text in winsToGo serves both as the expected label and as the sign that a
    // window opens at all.
    struct Case {
        const char* what;
        int wins, stored, level;
        const char* winsToGo;  // "" when no window opens
    };
    // With 2 wins the player reaches level 2, and level 3 needs 5, so 3 are left. With 5 wins the
    // player jumps from 1 to 3, and level 4 needs 9, so 4 are left. 900 wins are past the ladder's
    // 819, so the level stops at 40. A stored level of 5 is kept although 5 wins earn only level
    // 3: the check raises a level and does not lower it.
    const Case cases[] = {
        {"one level up", 2, 1, 2, "3"},
        {"two levels at once, one reward", 5, 1, 3, "4"},
        {"a level from the server above the wins' level", 5, 5, 5, ""},
        {"already at the wins' level", 5, 3, 3, ""},
        {"the last level: no wins to go", 900, 39, 40, NewLevelWndUIE::kNoNextLevel},
    };
    for (const Case& c : cases) {
        MenuScene s;
        // The reward is set to 2 keys so that one reward (4 + 2 = 6) can be told from a reward for
        // each level gained, which would give 8 in the case that skips a level.
        s.settings->keysForNewLevel = 2;
        s.metrics->SetVariable("wins", c.wins);
        s.metrics->SetVariable("level", c.stored);
        s.metrics->SetVariable("keys", 4);
        s.Open();
        s.Seconds(0.5);
        // Derived from the label, so a case cannot expect a window without also naming the text it
        // shows.
        const bool raised = *c.winsToGo != '\0';
        EXPECT_EQ(s.Number("level"), static_cast<float>(c.level)) << c.what;
        EXPECT_EQ(s.Number("keys"), raised ? 6.0f : 4.0f) << c.what;
        // This has to stop the test on a mismatch, because the labels and the tap below need the
        // window.
        ASSERT_EQ(s.Find("NewLevelWndUIE") != nullptr, raised) << c.what;
        if (!raised) continue;
        EXPECT_EQ(s.LabelOf("LevelNum"), std::to_string(c.level)) << c.what;
        EXPECT_EQ(s.LabelOf("WinsNum"), c.winsToGo) << c.what;
        s.Tap("OkButton");
        s.Seconds(0.5);
        EXPECT_FALSE(s.Find("NewLevelWndUIE")) << c.what;
    }
}

// Level 0 with no wins is below the ladder's first step, (1, 0), so opening the menu already
// counts as a level gained and brings one reward.
TEST(LevelCheck, ANewPlayerIsGreetedWithTheFirstLevelOnce) {
    MenuScene s;
    s.metrics->SetVariable("level", 0);
    s.Open();
    EXPECT_EQ(s.Number("level"), 1.0f);
    EXPECT_EQ(s.Number("keys"), 1.0f);
    // Loading the scene again keeps the store. Level 1 is saved by then and matches the wins, so
    // the check finds nothing to raise and the keys stay at 1.
    s.world.LoadScene("MainMenu");
    s.Frames(3);
    EXPECT_EQ(s.Number("keys"), 1.0f) << "the second visit raises nothing";
}

// Looks the chest up anew at each call, so it stays right after a scene load. The menu must be
// open, since a missing object is not checked for.
UIEChest* Chest(MenuScene& s) {
    return s.Find("Chest")->GetComponent<UIEChest>();
}

// Find returns null for an object that is hidden, so finding it by name is enough to tell that it
// shows.
bool Shown(MenuScene& s, const char* name) {
    return s.Find(name) != nullptr;
}

// The chest is dimmed by an effect component that is switched on and off, so its enabled flag is
// read and not the image's colour.
bool Dimmed(MenuScene& s) {
    return s.Find("ChestImage")->GetComponent<ImageDimEffect>()->enabled();
}

TEST(Chest, LockedBelowTheCostReadyAtItAndRefreshedWithinASecond) {
    struct Case {
        int keys, cost;
        bool ready;
        const char* label;
    };
    // The limit is inclusive: 1 key at a cost of 1 is ready, and 5 keys at a cost of 3 are too.
    // The label is compared only for locked chests, as the counter is hidden on a ready one.
    const Case cases[] = {
        {0, 1, false, "0/1"}, {2, 3, false, "2/3"}, {1, 1, true, ""}, {5, 3, true, ""}};
    for (const Case& c : cases) {
        MenuScene s;
        // Cost and keys are set before the menu opens. No time passes between Open and the checks,
        // so the chest must show the right state from the start and not after its first periodic
        // look.
        s.settings->keysToOpenChest = c.cost;
        s.metrics->SetVariable("keys", c.keys);
        s.Open();
        EXPECT_EQ(Shown(s, "ChestButton"), c.ready) << c.keys << "/" << c.cost;
        EXPECT_EQ(Shown(s, "ChestKeys"), !c.ready) << c.keys << "/" << c.cost;
        EXPECT_EQ(Dimmed(s), !c.ready) << c.keys << "/" << c.cost;
        if (!c.ready) {
            EXPECT_EQ(s.LabelOf("ChestLabel"), c.label);
        }
    }

    // Keys earned elsewhere (a quest, the server) show within about a second. The chest looks
    // once a second from its second second on.
    MenuScene s;
    s.Open();
    s.Seconds(2.0);
    ASSERT_FALSE(Shown(s, "ChestButton"));
    s.metrics->SetVariable("keys", 1);
    // The chest has just looked at about 2.0 s, so its next look is due at about 3.0 s. That is
    // beyond these 0.2 s and within the full second that follows.
    s.Seconds(0.2);
    EXPECT_FALSE(Shown(s, "ChestButton")) << "not yet: once a second";
    s.Seconds(1.0);
    EXPECT_TRUE(Shown(s, "ChestButton"));
    EXPECT_FALSE(Shown(s, "ChestKeys"));
    EXPECT_FALSE(Dimmed(s));
}

// The opening's frames take a frame's time each to paint: a chest that can open has them all
// uploaded ahead, a frame at a time, and a locked one paints none but the closed chest it shows.
TEST(Chest, OnlyAChestThatCanOpenHasItsOpeningUploadedAhead) {
    for (const bool ready : {false, true}) {
        MenuScene s;
        s.settings->keysToOpenChest = 1;
        s.metrics->SetVariable("keys", ready ? 1 : 0);
        s.Open();
        // Two seconds leave room for an upload that advances one frame of the animation at a time.
        // Checking earlier could find a ready chest only partly uploaded.
        s.Seconds(2.0);
        const auto* ui = platform::ui::UISystem::Find(s.world);
        ASSERT_NE(ui, nullptr);
        const auto& frames = s.Find("ChestImage")->GetComponent<ImageAnimation>()->sprites;
        ASSERT_GT(frames.size(), 2u);
        std::size_t uploaded = 0;
        for (const auto& frame : frames)
            uploaded += ui->HasTexture(frame) ? 1 : 0;
        // The single texture of the locked case is the closed chest on screen, so the count there
        // is 1 and not 0.
        EXPECT_EQ(uploaded, ready ? frames.size() : 1u) << (ready ? "ready" : "locked");
    }
}

TEST(Chest, OpeningSpendsTheKeysPlaysTheChestAndOpensTheAwardUnderView) {
    MenuScene s;
    // A first probability of 1 makes the award a chip set every time, so the test does not depend
    // on the random draw.
    s.settings->chestAwardsProps = {1.0f};
    s.settings->keysToOpenChest = 2;
    s.metrics->SetVariable("keys", 3);
    s.Open();
    s.Tap("ChestButton");
    UIEChest* chest = Chest(s);
    EXPECT_EQ(s.Number("keys"), 1.0f) << "spent when the opening starts";
    EXPECT_TRUE(chest->isOpening);
    EXPECT_TRUE(s.Find("ChestImage")->GetComponent<ImageAnimation>()->isPlaying);
    // While opening the chest does not look at the keys.
    s.Seconds(1.4);
    // Only 1 of the 2 keys needed is left, so a periodic look at the keys would have replaced the
    // button with the counter by now.
    EXPECT_TRUE(Shown(s, "ChestButton"));
    platform::SceneObject* award = s.Find("AwardWindowUIE");
    ASSERT_TRUE(award) << "the animation's end, then 0.7 s";
    EXPECT_EQ(award->parent()->name(), "View");
    // By the end of this second the opening is over and the periodic look is back, which is what
    // locks the chest again.
    s.Seconds(1.0);
    EXPECT_FALSE(chest->isOpening);
    EXPECT_TRUE(Shown(s, "ChestKeys")) << "1 key of 2 left: locked again";
    EXPECT_EQ(s.LabelOf("ChestLabel"), "1/2");
}

// The award window made by hand under "View", as the chest makes it.
AwardWnd* OpenAward(MenuScene& s) {
    // The award is not drawn here but in the window's first frames. Tests therefore run two frames
    // before they look at the award, and can still replace the window's random source in between.
    // No keys are spent on this path.
    platform::SceneObject* o = s.world.Instantiate("AwardWindowUIE", s.Find("View"));
    auto* window = o->GetComponent<AwardWnd>();
    window->Open();
    return window;
}

// Reads the table as the running game sees it, in row order. Rows that could not be written to the
// database are included, and a set granted twice would appear twice.
std::vector<std::int32_t> OwnedChips(MenuScene& s) {
    std::vector<std::int32_t> ids;
    for (const auto& row : s.metrics->GetTableData<MetricsTypes::chips>())
        ids.push_back(row->dict_chip_id);
    return ids;
}

TEST(Award, TheFirstProbabilityDecidesTheKindAndTheRevealShowsIt) {
    for (const float chip : {1.0f, 0.0f}) {
        MenuScene s;
        s.settings->chestAwardsProps = {chip};
        s.Open();
        AwardWnd* window = OpenAward(s);
        s.Frames(2);
        const bool isChip = window->awardType == AwardType::Chip;
        EXPECT_EQ(isChip, chip == 1.0f);
        // Each call draws again. One right result could be luck, but a fair coin would agree 40
        // times in a row only about once in 2^40 tries.
        for (int i = 0; i < 40; ++i) {
            window->DefineAward();
            ASSERT_EQ(window->awardType == AwardType::Chip, isChip) << chip;
        }
        const char* view = isChip ? "Chip" : "Avatar";
        const char* image = isChip ? "ChipImg" : "AvatarImg";
        EXPECT_FALSE(s.Find("Award")) << "hidden until the reveal";
        // Long enough to be past the reveal. Until then the view is hidden, though the award
        // itself is already decided and granted.
        s.Seconds(2.2);
        EXPECT_TRUE(s.Find(view)) << view;
        EXPECT_FALSE(s.Find(isChip ? "Avatar" : "Chip"));
        EXPECT_TRUE(s.Find(image)->GetComponent<platform::ui::Image>()->sprite);
        EXPECT_TRUE(s.Find("Sparks"));
        s.Tap("GetButton");
        s.Seconds(0.5);
        EXPECT_FALSE(s.Find("AwardWindowUIE"));
    }
}

TEST(Award, ANewSetIsAddedOnceAnOwnedOneIsShownAgainAndTheLastOneCanBeWon) {
    // Three sets, two owned: twenty draws end with the third owned, once.
    MenuScene s(3);
    s.settings->chestAwardsProps = {1.0f};
    s.Open();
    AwardWnd* window = OpenAward(s);
    s.Frames(2);
    // A draw that hits an owned set must succeed too, since the repeats make up most of the
    // twenty. The exact list afterwards shows that the third set was added and that no repeat
    // added a row.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(window->DefineAward());
    EXPECT_EQ(OwnedChips(s), (std::vector<std::int32_t>{1, 2, 3}));
}

TEST(Award, ASetTheStoreCannotWriteIsKeptTheMenuSaysSoAndItIsWrittenOnceItCan) {
    // Three sets, two owned, in a read-only store: the third is drawn and cannot be written.
    MenuScene s(3);
    s.language = Language::Russian;
    s.settings->chestAwardsProps = {1.0f};
    s.Open();
    // This makes SQLite refuse writes on the connection. It comes after Open so that whatever the
    // menu stores while opening still gets through, and only the award fails.
    s.metrics->connection->Execute("PRAGMA query_only = 1");
    AwardWnd* window = OpenAward(s);
    s.Frames(2);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(window->DefineAward());
    EXPECT_EQ(OwnedChips(s), (std::vector<std::int32_t>{1, 2, 3})) << "owned at once, in memory";
    // Counts the rows with SQL on the connection, past the copy in memory. The difference between
    // this count and OwnedChips shows whether a row is still waiting to be written.
    const auto storedChips = [&] {
        return std::get<std::int64_t>(
            *s.metrics->connection->QueryValue("SELECT count(*) FROM chips"));
    };
    EXPECT_EQ(storedChips(), 2);
    // One more frame lets the menu pick up the failed write and put up its note.
    s.Frames(1);
    ASSERT_TRUE(s.Find("SaveNotice")) << "the menu tells it too";
    const std::string notice = s.LabelOf("SaveNotice");
    // Finding the text at position 0 means that the note begins with it. What follows in the
    // brackets is the database's own message, so only one word of it is checked.
    EXPECT_EQ(notice.rfind("Не удаётся сохранить прогресс (", 0), 0u) << notice;
    EXPECT_NE(notice.find("readonly"), std::string::npos) << notice;

    s.metrics->connection->Execute("PRAGMA query_only = 0");
    // Lifting the block writes nothing by itself. The next write to the store, here of an
    // unrelated value, also takes along the row that was held back, and the count in the database
    // goes from 2 to 3.
    s.metrics->SetVariable("keys", 1);
    EXPECT_EQ(OwnedChips(s), (std::vector<std::int32_t>{1, 2, 3})) << "drawn often, granted once";
    EXPECT_EQ(storedChips(), 3);
    s.Seconds(9.0);
    EXPECT_FALSE(s.Find("SaveNotice")) << "the note goes after a while";
}

TEST(Award, TheAvatarDrawnBecomesTheNewestOwnedAvatar) {
    MenuScene s;
    s.settings->chestAwardsProps = {0.0f};
    s.Open();
    // The count is taken after Open, because the menu gives a fresh store its starting avatar and
    // that row must not be mistaken for the award.
    const auto before = s.metrics->GetTableData<MetricsTypes::avatars>().size();
    platform::Random random(11);
    AwardWnd* window = OpenAward(s);
    // Set before the first frame, since that is when the award is drawn. The window keeps only a
    // pointer, so the generator must live until the window is gone. The fixed seed makes the draw
    // the same in every run.
    window->random = &random;
    s.Frames(2);
    const auto rows = s.metrics->GetTableData<MetricsTypes::avatars>();
    ASSERT_EQ(rows.size(), before + 1) << "granted at the window's start, before the reveal";
    window->Close();
    s.Seconds(0.5);
    EXPECT_EQ(s.metrics->GetTableData<MetricsTypes::avatars>().size(), before + 1)
        << "closing early keeps it";
}

// With a single set in the table there is nothing to draw from. The cost of 2 is spent by the tap
// and must come back in full, with the owned sets left as they were.
TEST(Award, ATableTooSmallToDrawFromGivesTheKeysBackAndNothingElse) {
    MenuScene s(1);
    s.settings->chestAwardsProps = {1.0f};
    s.settings->keysToOpenChest = 2;
    s.metrics->SetVariable("keys", 2);
    s.Open();
    platform::log::Capture log;
    s.Tap("ChestButton");
    EXPECT_EQ(s.Number("keys"), 0.0f);
    // Covers the chest's animation, the 0.7 s after it and the first frames of the award window,
    // where the draw fails and the keys are returned.
    s.Seconds(1.5);
    ASSERT_TRUE(s.Find("AwardWindowUIE"));
    EXPECT_EQ(s.Number("keys"), 2.0f);
    EXPECT_EQ(OwnedChips(s), (std::vector<std::int32_t>{1, 2}));
    EXPECT_TRUE(log.Contains("too few to draw an award"));
    s.Seconds(2.0);
    EXPECT_FALSE(s.Find("Award")) << "nothing to show";
}

TEST(WinsPanel, TodaysWinsCountOnlyOnTheDayOfTheLastWin) {
    // Noon, so the local date is the same in every time zone a test machine may have.
    Korvi::Utils::UNIXTime::ScopedClock clock(1772884800);  // 2026-03-07 12:00 UTC
    // Read while the clock is held, so the test and the menu agree on the date even if the real
    // day changes during the run.
    const std::int32_t today = progression::DayCode(Korvi::Utils::UNIXTime::Today());
    for (const bool wonToday : {true, false}) {
        MenuScene s;
        s.metrics->SetVariable("wins", 7);
        s.metrics->SetVariable("level", 4);
        s.metrics->SetVariable("today_wins", 3);
        // Any code that differs from today's will do for the second case, as the panel only needs
        // to see that the last win was on another day.
        s.metrics->SetVariable("last_win_date", wonToday ? today : today - 1000000);
        s.Open();
        EXPECT_EQ(s.LabelOf("TodayWinsText"), wonToday ? "3" : "0");
        // The distance to the next level is worked out from all wins, 9 - 7 = 2, and so does not
        // depend on the day of the last win.
        EXPECT_EQ(s.LabelOf("LevelWinsText"), "2") << "level 5 at 9 wins";
        EXPECT_EQ(s.LabelOf("TotalWinsText"), "7");
        EXPECT_EQ(s.Number("today_wins"), 3.0f) << "shown as 0, not reset";
    }
}

}  // namespace
