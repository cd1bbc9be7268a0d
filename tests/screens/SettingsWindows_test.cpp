// The settings, checker-set and about windows opened from the main menu, every change read
// back from the player's store.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "audio/SimpleAudioManager.h"
#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/ChipViewUIE.h"
#include "screens/ChipsWindowUIE.h"
#include "screens/SettingsWindowUIE.h"
#include "tests/content/menus/MenuScene.h"
#include "ui/PointerHandlers.h"
#include "ui/SettingSwitcherUIE.h"
#include "util/Utils.h"

namespace {

using menus::testing::MenuScene;

// Opens the menu as well as the window, so variables and rows that the window should find on
// opening must be stored before this call. The wait lets the window finish opening.
void OpenSettings(MenuScene& s) {
    s.Open();
    s.Tap("SettingsButton");
    s.Seconds(0.6);
}

// Searches inside the section, because each section's label carries the same name, SettingName.
// The section must exist: a missing one is not checked for.
glm::vec4 LabelColour(MenuScene& s, const char* section) {
    return s.Find(section)->FindChild("SettingName")->GetComponent<platform::ui::Text>()->color;
}

// The tiles of the open chips window, in dictionary order.
std::vector<ChipViewUIE*> Tiles(MenuScene& s) {
    // The result is empty when no Content object is found. The tile at index i shows set i + 1.
    // The pointers belong to the scene's objects, so fetch them again after a change instead of
    // keeping them.
    std::vector<ChipViewUIE*> tiles;
    platform::SceneObject* content = s.Find("Content");
    for (std::size_t i = 0; content && i < content->ChildCount(); ++i)
        tiles.push_back(content->Child(i)->GetComponent<ChipViewUIE>());
    return tiles;
}

// Gives the player one more set. The argument is the set's number in the dictionary, while
// user_chip_id and opponent_chip_id hold the number of the owned record.
void Own(MenuScene& s, int32_t dictSet) {
    auto row = std::make_shared<MetricsTypes::chips>();
    row->dict_chip_id = dictSet;
    s.metrics->AddRowData(row);
}

TEST(SettingsWindow, EverySwitchWritesItsVariableAtOnce) {
    struct Case {
        const char* switcher;
        const char* variable;
        const char* section;
    };
    // These variables say "off", so they run against the switch: turning it off stores 1 and
    // turning it on again stores 0.
    const Case cases[] = {{"HintSwitcher", "moves_hint_off", "MiddleSection"},
                          {"SoundSwitcher", "sound_off", "SoundSetting"},
                          {"MusicSwitcher", "music_off", "MusicSetting"},
                          {"PointNumbersSwitcher", "point_numbers_off", "PointNumbersSetting"}};
    for (const Case& c : cases) {
        MenuScene s;
        OpenSettings(s);
        auto* window = s.Find("SettingsWindowUIE")->GetComponent<SettingsWindowUIE>();
        EXPECT_EQ(LabelColour(s, c.section), window->activeFontColor) << c.switcher;
        s.Tap(c.switcher);
        // Read right after the tap, with no time run in between, so the value has to be stored by
        // the tap itself and not when the window closes.
        EXPECT_EQ(s.Number(c.variable), 1.0f) << c.switcher;
        // Off shows on the switch's darkened track; its label stays readable.
        EXPECT_EQ(LabelColour(s, c.section), window->activeFontColor);
        EXPECT_LT(s.Find(c.switcher)->GetComponent<platform::ui::Image>()->color.r, 0.5f);
        // Sound and music must also reach the audio manager at once, not just the store.
        if (std::string(c.variable) == "sound_off") {
            EXPECT_FALSE(s.audio->audioEnabled);
        }
        if (std::string(c.variable) == "music_off") {
            EXPECT_FALSE(s.audio->musicEnabled);
        }
        s.Seconds(0.3);
        s.Tap(c.switcher);
        EXPECT_EQ(s.Number(c.variable), 0.0f) << c.switcher;
        EXPECT_EQ(LabelColour(s, c.section), window->activeFontColor);
        // Full red means the track has its own colour back, against less than 0.5 when darkened.
        EXPECT_EQ(s.Find(c.switcher)->GetComponent<platform::ui::Image>()->color.r, 1.0f);
        if (std::string(c.variable) == "sound_off") {
            EXPECT_TRUE(s.audio->audioEnabled);
        }
    }
}

TEST(SettingsWindow, AStoredOffSwitchIsTurnedWhenTheWindowOpens) {
    MenuScene s;
    // Stored before the window opens, so the switch has to take its position from the store. The
    // hint switch, left unset, shows that only the stored one is turned.
    s.metrics->SetVariable("music_off", std::int32_t{1});
    OpenSettings(s);
    auto* music = s.Find("MusicSwitcher")->GetComponent<SettingSwitcherUIE>();
    EXPECT_FALSE(music->IsStateActive());
    EXPECT_TRUE(s.Find("HintSwitcher")->GetComponent<SettingSwitcherUIE>()->IsStateActive());
    EXPECT_EQ(s.Number("music_off"), 1.0f) << "opening changes nothing stored";
}

TEST(SettingsWindow, TheAutoThrowButtonTogglesItsVariableAndLook) {
    MenuScene s;
    OpenSettings(s);
    // False both for a missing child and for one hidden through a parent, so "not shown" covers
    // either case.
    auto shown = [&](const char* child) {
        platform::SceneObject* o = s.Find("AutorollButton")->FindChild(child);
        return o && o->activeInHierarchy();
    };
    EXPECT_TRUE(shown("SettingCheckmark"));
    s.Tap("AutorollButton");
    EXPECT_EQ(s.Number("autoroll_off"), 1.0f);
    EXPECT_FALSE(shown("SettingCheckmark"));
    EXPECT_FALSE(shown("SettingIconActive"));
    // In the off state the checkmark and the active icon give way to the Autobreak image.
    EXPECT_TRUE(s.Find("AutorollButton")
                    ->FindChild("Autobreak")
                    ->GetComponent<platform::ui::Image>()
                    ->enabled());
    s.Seconds(0.3);
    s.Tap("AutorollButton");
    EXPECT_EQ(s.Number("autoroll_off"), 0.0f);
    EXPECT_TRUE(shown("SettingCheckmark"));
}

TEST(SettingsWindow, EachStepperWritesItsVariableAndShowsIt) {
    struct Case {
        const char* arrow;
        const char* variable;
        float stored;
        const char* value;
        const char* shown;
    };
    // Each case starts from fresh settings. Speed and opponent go round: Prev gives 4 where Next
    // gives 2, and 5 where Next gives 1. Volumes are stored in tenths, so 9 shows as 90 %.
    const Case cases[] = {
        {"SpeedNext", "game_speed", 2, "SpeedValue", "2×"},
        {"SpeedPrev", "game_speed", 4, "SpeedValue", "4×"},
        {"SoundVolumePrev", "sound_volume", 9, "SoundVolumeValue", "90 %"},
        {"MusicVolumeNext", "music_volume", 6, "MusicVolumeValue", "60 %"},
        {"OpponentNext", "opponent_level", 1, "OpponentValue", "Novice"},
        {"OpponentPrev", "opponent_level", 5, "OpponentValue", "Master"},
    };
    for (const Case& c : cases) {
        MenuScene s;
        OpenSettings(s);
        s.Tap(c.arrow);
        EXPECT_EQ(s.Number(c.variable), c.stored) << c.arrow;
        EXPECT_EQ(s.LabelOf(c.value), c.shown) << c.arrow;
    }
    MenuScene s;
    OpenSettings(s);
    s.Tap("MusicVolumeNext");
    EXPECT_FLOAT_EQ(s.audio->musicVolume, 0.6f) << "applied at once";
    // The first tap has brought the volume to 6, so twelve more would reach 18 without a limit. It
    // must stop at 10.
    for (int i = 0; i < 12; ++i)
        s.Tap("MusicVolumeNext");
    EXPECT_EQ(s.Number("music_volume"), 10.0f) << "never past full";
}

TEST(SettingsWindow, TheConfirmSwitchStartsOffAndStoresOneWhenOn) {
    MenuScene s;
    OpenSettings(s);
    auto* sw = s.Find("ConfirmSwitcher")->GetComponent<SettingSwitcherUIE>();
    // This variable runs the other way from the "_off" ones: the switch starts inactive, and
    // turning it on is what stores 1.
    EXPECT_FALSE(sw->IsStateActive());
    s.Tap("ConfirmSwitcher");
    EXPECT_EQ(s.Number("confirm_turn_end"), 1.0f);
    s.Seconds(0.3);
    s.Tap("ConfirmSwitcher");
    EXPECT_EQ(s.Number("confirm_turn_end"), 0.0f);
}

TEST(ChipsWindow, FourSetsTwoOwnedShowTwoLockedTilesAndTheCounter) {
    MenuScene s(4);
    OpenSettings(s);
    // The first number counts the sets the player owns, the second all the sets in the dictionary,
    // here the 4 passed to the scene.
    EXPECT_EQ(s.LabelOf("PlayerChipsCounter"), "<color=#FFA302>2</color>/4");
    s.Tap("PlayerChipButton");
    s.Seconds(0.6);
    const auto tiles = Tiles(s);
    ASSERT_EQ(tiles.size(), 4u);
    const bool locked[] = {false, false, true, true};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tiles[i]->chipDictID, static_cast<int32_t>(i) + 1);
        EXPECT_EQ(tiles[i]->IsLocked(), locked[i]) << i;
        EXPECT_EQ(tiles[i]->isSelected, i == 0) << "the player's set is selected";
    }
    // A locked tile chooses nothing but says how sets are won; the selected one does nothing.
    EXPECT_EQ(s.LabelOf("Hint"), "");
    // Index 2 is set 3, which is not owned. The tap must leave the choice at 1 and only fill the
    // hint.
    s.Tap(&tiles[2]->object());
    EXPECT_EQ(s.Number("user_chip_id"), 1.0f);
    EXPECT_EQ(s.LabelOf("Hint"), "Locked: win it from the chest. Each new level gives a key.");
    int changes = 0;
    s.Find("ChipsWindowUIE")->GetComponent<ChipsWindowUIE>()->EventChipChanged.Add([&](int32_t) {
        ++changes;
    });
    // Clicks the tile that is already selected. The listener above would count a change event, and
    // none may come.
    tiles[0]->OnClick();
    EXPECT_EQ(changes, 0);
}

TEST(ChipsWindow, TheOpponentCannotTakeThePlayersSetAndKeepsItsOwnSelected) {
    MenuScene s(4);
    OpenSettings(s);
    s.Tap("OpponentChipButton");
    s.Seconds(0.6);
    const auto tiles = Tiles(s);
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_TRUE(tiles[0]->IsLocked()) << "the player's own set";
    // Marked as the player's, not with the padlock of the sets still to win.
    EXPECT_FALSE(tiles[0]->object().FindChild("LockImage")->activeSelf());
    EXPECT_TRUE(tiles[0]->object().FindChild("PlayerMark")->activeSelf());
    EXPECT_TRUE(tiles[2]->object().FindChild("LockImage")->activeSelf());
    EXPECT_FALSE(tiles[2]->object().FindChild("PlayerMark")->activeSelf());
    // The set is owned yet closed to the opponent while the player uses it, so the tap leaves the
    // opponent on record 2.
    s.Tap(&tiles[0]->object());
    EXPECT_EQ(s.Number("opponent_chip_id"), 2.0f) << "still not the opponent's to take";
    EXPECT_FALSE(tiles[1]->IsLocked());
    EXPECT_TRUE(tiles[1]->isSelected);
    EXPECT_FALSE(tiles[0]->isSelected);
}

TEST(ChipsWindow, ChoosingThePlayersSetMovesAClashingOpponent) {
    // (the opponent's owned record, the set the player chooses) -> the opponent's record after.
    struct Case {
        int32_t opponent;
        int32_t chosen;
        int32_t opponentAfter;
    };
    // In the first two cases both sides want the same set, and the opponent moves to the record
    // one below: 2 to 1, and 3 to 2 although 1 is free as well. In the third there is no clash, so
    // it keeps 3.
    const Case cases[] = {{2, 2, 1}, {3, 3, 2}, {3, 2, 3}};
    for (const Case& c : cases) {
        MenuScene s(4);
        // The scene starts with two owned sets, so this row becomes the third record. It has to be
        // there before an opponent variable of 3 can refer to it.
        Own(s, 3);  // owned record 3 is set 3
        s.metrics->SetVariable("opponent_chip_id", c.opponent);
        OpenSettings(s);
        s.Tap("PlayerChipButton");
        s.Seconds(0.6);
        auto* window = s.Find("ChipsWindowUIE")->GetComponent<ChipsWindowUIE>();
        // Hands the tile straight to the window's handler instead of tapping it. Set n sits at
        // index n - 1.
        window->OnChipChanged(Tiles(s)[static_cast<std::size_t>(c.chosen - 1)]);
        EXPECT_EQ(s.Number("user_chip_id"), static_cast<float>(c.chosen));
        EXPECT_EQ(s.Number("opponent_chip_id"), static_cast<float>(c.opponentAfter))
            << c.opponent << " " << c.chosen;
        EXPECT_TRUE(Tiles(s)[static_cast<std::size_t>(c.chosen - 1)]->isSelected);
        EXPECT_TRUE(s.Find("ChipsWindowUIE")) << "choosing leaves the window open";
    }
}

TEST(ChipsWindow, ASetWithoutAPictureIsAnEmptyTile) {
    MenuScene s(4);
    OpenSettings(s);
    s.Tap("PlayerChipButton");
    s.Seconds(0.6);
    ChipViewUIE* tile = Tiles(s)[0];
    platform::log::Capture log;
    tile->SetChipImage("no-such-set");
    auto* image = tile->object().FindChild("ChipImage")->GetComponent<platform::ui::Image>();
    // With no sprite the image must also be fully transparent, or a plain coloured block would be
    // drawn in its place.
    EXPECT_FALSE(image->sprite);
    EXPECT_EQ(image->color.a, 0.0f);
    s.Frames(2);
}

TEST(AboutWindow, ItShowsTheVersionItsSetLinksOpenAndAFailureIsSaidInTheWindow) {
    MenuScene s;
    auto device = std::make_shared<platform::device::Device>(s.dir / "device");
    device->applicationVersion = "1.2.3";
    s.world.SetService(device);
    // The links come from the settings; one left unset has no button.
    s.settings->siteLink = "https://games.example.org/";
    s.settings->mailLink = "mailto:help@games.example.org";
    s.settings->policyLink = "";
    s.Open();
    s.Tap("InfoButton");
    s.Seconds(1.2);
    // The credits have come in.
    EXPECT_NEAR(s.Find("ChefPerson")->transform.localScale.x, 1.0f, 1e-3);
    EXPECT_EQ(s.LabelOf("GameInfo"), "Backgammon 1.2.3  ·  License: MIT (Expat)");
    EXPECT_NE(s.LabelOf("ChefPerson").find("SQLite (public domain)"), std::string::npos);
    EXPECT_TRUE(s.Find("SiteButton") && s.Find("MailButton"));
    EXPECT_FALSE(s.Find("PolicyButton"));
    // The standard "true" command ignores its arguments and succeeds, so the link counts as opened
    // without a browser starting.
    device->linkOpener = "true";
    {
        // This capture has its own scope, so it ends before the second one begins and the two
        // links' log lines stay apart.
        platform::log::Capture log;
        s.Tap("SiteButton");
        // The opener is a separate program, so its outcome must be waited for before the log and
        // the notice are read.
        device->WaitForOpeners();
        EXPECT_TRUE(log.Contains("opening https://games.example.org/"));
        EXPECT_EQ(s.LabelOf("LinkNotice"), "");
    }
    // Nothing exists at this path, so starting the opener fails.
    device->linkOpener = (s.dir / "no-such-opener").string();
    platform::log::Capture log;
    s.Tap("MailButton");
    device->WaitForOpeners();
    const auto& lines = log.Lines();
    // The address may appear in one log line only, so the failure is not reported twice. The
    // notice in the window repeats it for the player to use by hand.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("mailto:") != l.npos; }),
              1)
        << ::testing::PrintToString(lines);
    EXPECT_TRUE(log.Contains("cannot start"));
    EXPECT_EQ(s.LabelOf("LinkNotice"),
              "No program to open links is installed (xdg-open). The address: "
              "mailto:help@games.example.org");
}

TEST(SettingsWindow, ChoosingALanguageStoresItAndShowsTheMenuInIt) {
    MenuScene s;
    OpenSettings(s);
    EXPECT_EQ(s.LabelOf("LanguageValue"), "English");
    // One step forward from English is Russian. The handler is called directly, without a tap on
    // an arrow.
    s.Find("SettingsWindowUIE")->GetComponent<SettingsWindowUIE>()->OnLanguageStep(1);
    s.Frames(3);
    // A variable that was not stored reads as an empty text here and fails the comparison instead
    // of throwing.
    EXPECT_EQ(s.metrics->GetVariable("language").text.value_or(""), "Russian");
    s.Seconds(0.6);
    // The window is looked up afresh, since the one that took the step went away with the menu in
    // the old language.
    ASSERT_TRUE(s.Find("SettingsWindowUIE")) << "the window comes back in the new language";
    EXPECT_EQ(s.LabelOf("LanguageValue"), "Русский");
    EXPECT_TRUE(s.Find("GameNameRu"));
    EXPECT_EQ(s.LabelOf("PlayButton", "Label"), "Играть");
}

}  // namespace
