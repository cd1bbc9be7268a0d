// The main menu played by taps: the play button, the variant buttons with the player's figures,
// and the question about an unfinished game.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Settings.h"
#include "app/Variables.h"
#include "content/game/SinglePlayerScene.h"
#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "engine/GameController.h"
#include "engine/rules/OwnedMatch.h"
#include "engine/rules/SavedGame.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/SceneDump.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "screens/GamesMenu.h"
#include "tests/content/menus/MenuScene.h"
#include "ui/ButtonUIE.h"

namespace {

using menus::testing::MenuScene;
using ::testing::HasSubstr;

// A long game a few rounds in, as saved after a round: both sides still on their heads.
std::string SavedLong() {
    // Each row reads as side, point, count. That makes 14 + 1 = 15 checkers a side: 14 still on
    // the heads at 24 and 12, and one moved four points on, to 20 and to 8.
    rules::OwnedMatch m(2, {{1, 24, 14}, {1, 20, 1}, {2, 12, 14}, {2, 8, 1}});
    std::vector<const ChipData*> chips;
    // The loop variable must stay a reference. The pointers then lead to the checkers inside m,
    // which lives until the text is built; pointers to a copy would dangle after each pass.
    for (const ChipData& c : m.chips)
        chips.push_back(&c);
    return rules::savedGameText(12.0f, 2, chips);
}

// The scene must be open already. The variant buttons sit in a menu that stays hidden until play
// is tapped, so half a second passes for it to slide out. No time is run after the second tap: the
// caller does that before looking at the result.
void StartVariant(MenuScene& s, const char* button) {
    s.Tap("PlayButton");
    s.Seconds(0.5);
    s.Tap(button);
}

// Runs two frames first, so that a scene change asked for by the last tap has taken place when the
// name is read.
std::string ActiveScene(MenuScene& s) {
    s.Frames(2);
    return s.world.ActiveSceneName();
}

TEST(MainMenu, EachVariantButtonStartsAMatchOfItsType) {
    const std::pair<const char*, int32_t> cases[] = {{"ClassicButton", 1}, {"LongButton", 2}};
    for (const auto& [button, type] : cases) {
        // Each variant gets a scene of its own, as the first case has already left the menu for
        // the game.
        MenuScene s;
        s.Open();
        StartVariant(s, button);
        EXPECT_EQ(ActiveScene(s), singleplayer::kSceneName) << button;
        EXPECT_EQ(s.variables->CurrentGameType, type) << button;
        EXPECT_EQ(s.variables->previousScene, "SinglePlayer");
        s.Frames(2);
        GameController* gc = singleplayer::FindController(s.world);
        // Asserted, not just expected, because the next line goes through the pointer. A failure
        // here ends the whole test, including the variant still to come.
        ASSERT_TRUE(gc) << button;
        EXPECT_EQ(gc->match().gameTypeID, type) << button;
    }
}

// A label of a variant button; the single-player menu is hidden, so it is reached through the
// games menu.
std::string VariantLabel(MenuScene& s, bool classic, const char* label) {
    auto* single = s.world.Find("GamesMenu")->GetComponent<GamesMenuUIE>()->singleGamesMenu.Get();
    // Mind the field names: the classic figures are read from longGameButton and the long ones
    // from shotGameButton. The checks below pin this down, with type 1's 12 games read through the
    // first and type 2's 7 through the second.
    ButtonUIE* button = classic ? single->longGameButton.Get() : single->shotGameButton.Get();
    return button->children().at(label)->textMesh()->text;
}

TEST(MainMenu, TheVariantButtonsShowGamesAndWinsOfTheirType) {
    MenuScene s;
    auto stats = [&](int32_t type, int32_t games, int32_t wins) {
        auto row = std::make_shared<MetricsTypes::GameStats>();
        row->game_type_id = type;
        row->games = games;
        row->wins = wins;
        s.metrics->AddRowData(row);
    };
    // The four figures of the two variants all differ, so swapping the types, or games with wins,
    // fails a check. The rows go in before Open, so that the menu has them from the start.
    stats(1, 12, 5);
    stats(2, 7, 3);
    stats(9, 99, 99);  // not a variant: ignored
    s.Open();
    EXPECT_EQ(VariantLabel(s, true, "GamersText"), "12");
    EXPECT_EQ(VariantLabel(s, true, "CupsText"), "5");
    EXPECT_EQ(VariantLabel(s, false, "GamersText"), "7");
    EXPECT_EQ(VariantLabel(s, false, "CupsText"), "3");

    MenuScene fresh;
    fresh.Open();
    EXPECT_EQ(VariantLabel(fresh, true, "GamersText"), "0") << "no rows: the template's";
}

TEST(MainMenu, TheSingleMenuSlidesOutAndBackWithTheGamesMenuFading) {
    MenuScene s;
    s.Open();
    auto* single = s.world.Find("GamesMenu")->GetComponent<GamesMenuUIE>()->singleGamesMenu.Get();
    ASSERT_TRUE(single);
    EXPECT_FALSE(single->object().activeSelf()) << "hidden until shown";
    int hides = 0;
    // The listener is attached before the first Hide, so the zero below proves that no event came,
    // and the later count of one belongs to the real hide alone.
    single->onMenuHide.Add([&] { ++hides; });
    single->Hide();
    EXPECT_EQ(hides, 0) << "hiding a hidden menu raises nothing";

    s.Tap("PlayButton");
    s.Seconds(0.5);
    EXPECT_TRUE(single->object().activeSelf());
    EXPECT_FLOAT_EQ(single->canvasGroup()->alpha, 1.0f);
    // The two menus cross-fade: when the slide is over, the single menu is at full alpha and the
    // games menu behind it at zero. The end of the test checks the reverse.
    EXPECT_FLOAT_EQ(s.world.Find("GamesMenu")->GetComponent<platform::ui::CanvasGroup>()->alpha,
                    0.0f);
    // The spot is drawn over the buttons while they are out.
    EXPECT_EQ(single->object().Child(2)->name(), "Spot");

    // The spot is also the way back. Tapping it hides the menu, raises onMenuHide exactly once,
    // and returns the spot from child index 2 to index 0.
    s.Tap("Spot");
    s.Seconds(0.5);
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(single->object().activeSelf());
    EXPECT_EQ(single->object().Child(0)->name(), "Spot") << "the order it had before";
    EXPECT_FLOAT_EQ(s.world.Find("GamesMenu")->GetComponent<platform::ui::CanvasGroup>()->alpha,
                    1.0f);
}

TEST(MainMenu, AnUnfinishedGameAsksBeforeItsVariantStarts) {
    // Continue (the main button) resumes it; Replay asks, and deletes it before the game loads
    // only on a yes; the close button stays.
    struct Case {
        const char* answer;
        // Null when the first answer acts by itself; otherwise the button to tap in the second
        // question.
        const char* confirmation;
        bool loads;
        // How many saved rows of type 2 are left, out of the single one added at the start.
        int32_t savedAfter;
    };
    // The second and third rows differ only in the last tap. After Replay, ConfirmButton leaves 0
    // rows and loads the game, while CancelButton leaves the 1 row and stays in the menu.
    const Case cases[] = {{"MainButton", nullptr, true, 1},
                          {"RightButton", "ConfirmButton", true, 0},
                          {"RightButton", "CancelButton", false, 1},
                          {"ButtonClose", nullptr, false, 1}};
    for (const Case& c : cases) {
        MenuScene s;
        s.AddSavedGame(2, SavedLong());
        s.Open();
        StartVariant(s, "LongButton");
        // Time for the question window to open, on top of the half second StartVariant spent on
        // the menu's slide.
        s.Seconds(0.6);
        ASSERT_TRUE(s.Find("DialogGameWindowUIE")) << c.answer;
        EXPECT_FALSE(s.Find("LeftButton")) << "the main button is the one that continues";
        EXPECT_EQ(s.world.ActiveSceneName(), "MainMenu") << "nothing loads before the answer";
        s.Tap(c.answer);
        if (c.confirmation) {
            s.Seconds(0.6);
            EXPECT_EQ(s.SavedRows(2), 1) << "nothing is lost before the answer";
            s.Tap(c.confirmation);
        }
        // Counted before the half second that the scene change is given below, so a delete that
        // waited for the game to load would fail here.
        EXPECT_EQ(s.SavedRows(2), c.savedAfter) << c.answer;
        s.Seconds(0.5);
        // Compares two truths, so one line covers both the answers that must load the game and
        // those that must stay in the menu.
        EXPECT_EQ(s.world.ActiveSceneName() == singleplayer::kSceneName, c.loads) << c.answer;
    }
}

// The saved game is of type 2 and the classic button starts type 1, so the match starts with no
// question and the saved row is left alone.
TEST(MainMenu, ASavedGameOfTheOtherTypeDoesNotAsk) {
    MenuScene s;
    s.AddSavedGame(2, SavedLong());
    s.Open();
    StartVariant(s, "ClassicButton");
    EXPECT_EQ(ActiveScene(s), singleplayer::kSceneName);
    EXPECT_EQ(s.SavedRows(2), 1);
}

TEST(MainMenu, ReplayDeletesTheFirstOfTwoSavedGamesOfTheType) {
    MenuScene s;
    s.AddSavedGame(2, SavedLong());
    s.AddSavedGame(2, SavedLong());
    // The id is copied out before the menu opens, because the row it belongs to is the one about
    // to be deleted.
    const auto first = s.metrics->GetTableData<MetricsTypes::SavedGames>().front()->id;
    s.Open();
    StartVariant(s, "LongButton");
    s.Seconds(0.6);
    s.Tap("RightButton");
    s.Seconds(0.6);
    s.Tap("ConfirmButton");
    const auto rows = s.metrics->GetTableData<MetricsTypes::SavedGames>();
    // Exactly one row may go. The assert also guards front() below, which must not be called on an
    // empty table.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows.front()->id, first);
}

TEST(MainMenu, TheTitleFollowsTheInterfaceLanguage) {
    const std::pair<Language, const char*> cases[] = {{Language::English, "GameNameEn"},
                                                      {Language::Russian, "GameNameRu"}};
    for (const auto& [language, shown] : cases) {
        MenuScene s;
        // Set before Open, since the menu is built in the language it finds at that moment.
        s.language = language;
        s.Open();
        for (const char* title : {"GameNameEn", "GameNameRu"}) {
            // Checks both titles each time: the one for the language must be there and the other
            // must be missing.
            EXPECT_EQ(s.Find(title) != nullptr, std::string(title) == shown) << title;
        }
        EXPECT_EQ(s.Number("main_menu_counter"), 1.0f);
    }
}

TEST(MainMenu, TheVersionLineNamesVersionLanguageAndUserId) {
    const std::pair<Language, const char*> cases[] = {
        {Language::English, "ver. 9.8.7 / English; user ID: 4321"},
        {Language::Russian, "ver. 9.8.7 / Russian; user ID: 4321"}};
    for (const auto& [language, line] : cases) {
        MenuScene s;
        auto device = std::make_shared<platform::device::Device>(s.dir);
        device->applicationVersion = "9.8.7";
        s.world.SetService(device);
        s.language = language;
        s.metrics->SetVariable("id", 4321);
        s.Open();
        // The searched text runs from the object's name to the closing quote, so the line must
        // belong to GameInfoString, be active, and have nothing after the user ID.
        EXPECT_THAT(platform::ui::SceneDump(s.world),
                    HasSubstr(std::string(R"("name":"GameInfoString","active":true,"text":")") +
                              line + "\""))
            << line;
    }
}

TEST(MainMenu, TheDeveloperPanelOnlyWithItsSettingAndItReportsWhereItRuns) {
    for (bool on : {false, true}) {
        MenuScene s;
        s.settings->developerPanel = on;
        // Must exist before Open, because the panel writes its report while the menu opens.
        platform::log::Capture log;
        s.Open();
        EXPECT_EQ(s.Find("DRAFT") != nullptr, on);
        EXPECT_EQ(log.Contains("DRAFT START"), on);
        // With the setting off there is no panel to report or to tap, so that case ends here.
        if (!on) continue;
        for (const char* line :
             {"WORKING PATH: ", "SCREEN: ", "CURRENT SCENE: MainMenu", "SYSTEM MEMORY: "})
            EXPECT_TRUE(log.Contains(line)) << line;
        s.Tap("DraftWins +10");
        EXPECT_EQ(s.Number("wins"), 10.0f);
        s.Tap("DraftSettings");
        s.Seconds(0.5);
        EXPECT_TRUE(s.Find("SettingsWindowUIE"));
    }
}

}  // namespace

namespace {

// Sends a whole key press, down and up, before any frame runs, then gives the scene two frames to
// act on it.
void Press(MenuScene& s, platform::KeyCode key) {
    s.world.input().InjectKeyDown(key);
    s.world.input().InjectKeyUp(key);
    s.Frames(2);
}

}  // namespace

TEST(MainMenu, QuittingAsksFirstFromTheButtonAndFromEsc) {
    // How the question is asked, and how it is answered.
    enum class Ask { Button, Escape };
    enum class Reply { Quit, Cancel, Enter, Escape };
    for (const Ask ask : {Ask::Button, Ask::Escape}) {
        for (const Reply reply : {Reply::Quit, Reply::Cancel, Reply::Enter, Reply::Escape}) {
            // Names the failing pair by number: "1/2" means asked with Esc and answered with
            // Enter.
            SCOPED_TRACE(std::to_string(static_cast<int>(ask)) + "/" +
                         std::to_string(static_cast<int>(reply)));
            MenuScene s;
            s.Open();
            // An open window takes Esc for itself, as the end of this test shows. A level window
            // that came up with the menu would therefore swallow the key, so it is removed and two
            // frames are run.
            if (platform::SceneObject* level = s.Find("NewLevelWndUIE")) s.world.Destroy(level);
            s.Frames(2);
            if (ask == Ask::Button) {
                s.Tap("QuitButton");
            } else {
                Press(s, platform::keys::Escape);
            }
            s.Seconds(0.5);
            ASSERT_TRUE(s.Find("ConfirmWndUIE"));
            EXPECT_EQ(s.LabelOf("Question"), "Quit the game?");
            EXPECT_FALSE(s.world.QuitRequested()) << "nothing before the answer";
            switch (reply) {
                case Reply::Quit:
                    s.Tap("ConfirmButton");
                    break;
                case Reply::Cancel:
                    s.Tap("CancelButton");
                    break;
                case Reply::Enter:
                    Press(s, platform::keys::Enter);
                    break;
                case Reply::Escape:
                    Press(s, platform::keys::Escape);
                    break;
            }
            s.Seconds(0.5);
            // Only the confirm button quits. Enter counts as a refusal here, just like Cancel and
            // Esc, and all four answers must close the question.
            EXPECT_EQ(s.world.QuitRequested(), reply == Reply::Quit);
            EXPECT_FALSE(s.Find("ConfirmWndUIE"));
            EXPECT_TRUE(s.scriptErrors.empty());
        }
    }
    // Esc over an open window is the window's: it closes, and nothing asks about quitting.
    MenuScene s;
    s.Open();
    if (platform::SceneObject* level = s.Find("NewLevelWndUIE")) s.world.Destroy(level);
    s.Frames(2);
    s.Tap("SettingsButton");
    s.Seconds(0.6);
    Press(s, platform::keys::Escape);
    s.Seconds(0.5);
    EXPECT_FALSE(s.Find("SettingsWindowUIE"));
    EXPECT_FALSE(s.Find("ConfirmWndUIE"));
}

TEST(MainMenu, TabStartsAtPlayAndReachesEveryPanel) {
    MenuScene s;
    s.Open();
    if (platform::SceneObject* level = s.Find("NewLevelWndUIE")) s.world.Destroy(level);
    s.Frames(2);
    auto* ui = platform::ui::UISystem::Find(s.world);
    ASSERT_NE(ui, nullptr);
    std::vector<std::string> visited;
    // Twelve presses leave room for stops other than the seven named below. Only the first stop's
    // place is fixed; the rest may come in whatever order.
    for (int i = 0; i < 12; ++i) {
        Press(s, platform::keys::Tab);
        ASSERT_NE(ui->focused(), nullptr);
        visited.push_back(ui->focused()->name());
    }
    EXPECT_EQ(visited.front(), "PlayButton");
    for (const char* panel : {"QuitButton", "ProfilePanel", "SettingsButton", "InfoButton",
                              "LeaderPanel", "RatingPanel"})
        EXPECT_NE(std::find(visited.begin(), visited.end(), panel), visited.end()) << panel;
}
