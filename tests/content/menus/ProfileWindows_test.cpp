// The quest window in its four views, and the profile panel with the nickname and avatar
// window: what each shows and what reaches the player's store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "profile/ChangeNickWndUIE.h"
#include "profile/TaskWindowUIE.h"
#include "tests/content/menus/MenuScene.h"
#include "ui/WindowFactory.h"

namespace {

using menus::testing::MenuScene;
using Mode = TaskWindowUIE::ViewMode;
using Tag = TaskWindowUIE::ButtonTag;

// Creates the window under the canvas, opens it in the given mode and lets half a second pass so
// that the opening can finish. The scene must be open already, and store values such as "quest_id"
// and "keys" must be set before the call, because the window reads them as it opens. The pointer
// does not keep the window alive: once the window has closed, look it up by name instead.
TaskWindowUIE* OpenQuest(MenuScene& s, Mode mode) {
    auto* window = CreateWindowUnderCanvas<TaskWindowUIE>(s.world, "TaskWindowUIE");
    window->Open(mode);
    s.Seconds(0.5);
    return window;
}

// Each mode runs in a scene of its own, since the key that Complete adds would otherwise carry
// over into the next case. From 4 keys, Complete ends at 5 and the other three modes stay at 4.
TEST(QuestWindow, EachModeShowsItsViewAndOnlyCompleteRewards) {
    struct Case {
        Mode mode;
        const char* view;
        const char* title;  // the view's "Title", "" for views without one
        float keysAfter;
    };
    const Case cases[] = {
        {Mode::Start, "StartView", "Quest <color=#FD9C01>3</color>", 4},
        {Mode::Complete, "CompleteView", "", 5},
        {Mode::Fail, "FailView", "", 4},
        {Mode::Progress, "ProgressView", "Quest <color=#FD9C01>3</color>", 4},
    };
    for (const Case& c : cases) {
        MenuScene s;
        s.metrics->SetVariable("quest_id", 3);
        s.metrics->SetVariable("keys", 4);
        s.Open();
        OpenQuest(s, c.mode);
        // The comparison works both ways: the expected view must be found and the other three must
        // not, so a view left showing from another mode fails as well.
        for (const char* view : {"StartView", "CompleteView", "FailView", "ProgressView"})
            EXPECT_EQ(s.Find(view) != nullptr, std::string(view) == c.view) << c.view << view;
        if (*c.title) {
            EXPECT_EQ(s.LabelOf(c.view, "Title"), c.title) << c.view;
        }
        // No button has been tapped yet, so the fifth key in Complete comes from opening the
        // window and not from the player's confirmation.
        EXPECT_EQ(s.Number("keys"), c.keysAfter) << c.view;
    }
}

// No "quest_id" is stored here, so the window has to fall back to quest 1, log that it did, and
// still fill in the title and text of that quest in the chosen language.
TEST(QuestWindow, StartShowsTheQuestsTextAndAMissingQuestIsTheFirst) {
    MenuScene s;
    s.language = Language::Russian;
    s.Open();
    // The capture must start before the window opens, because the messages checked below are
    // logged during the opening.
    platform::log::Capture log;
    TaskWindowUIE* window = OpenQuest(s, Mode::Start);
    EXPECT_TRUE(log.Contains("No current quest for Quest Window!"));
    EXPECT_EQ(window->currentTaskID, 1);
    EXPECT_EQ(s.LabelOf("StartView", "Title"), "Задание <color=#FD9C01>1</color>");
    EXPECT_EQ(s.LabelOf("TaskText"), "Выиграйте 3 партии в классические нарды");
    EXPECT_TRUE(log.Contains("TASK: , 1, 0"));
}

TEST(QuestWindow, ButtonsRaiseTheirTagsAndTheWindowDoesNotCloseOnExitByItself) {
    // The close button reports Exit and closes as any window does; the view's button reports
    // its tag and the template closes the window for it.
    const std::pair<const char*, Tag> cases[] = {{"ButtonClose", Tag::Exit},
                                                 {"StartButton", Tag::Start}};
    for (const auto& [button, tag] : cases) {
        MenuScene s;
        s.metrics->SetVariable("quest_id", 2);
        s.Open();
        TaskWindowUIE* window = OpenQuest(s, Mode::Start);
        std::vector<Tag> raised;
        // The listener is added before the tap, since a tag raised earlier would not be recorded.
        window->taskWndButtonEvent.Add([&](Tag t) { raised.push_back(t); });
        platform::log::Capture log;
        s.Tap(button);
        // Comparing the whole list, and not just its last entry, also fails when a tap raises its
        // tag twice or raises a second tag on the way out.
        EXPECT_EQ(raised, std::vector<Tag>{tag}) << button;
        EXPECT_TRUE(log.Contains(TaskWindowUIE::TagName(tag))) << button;
        s.Seconds(0.5);
        EXPECT_FALSE(s.Find("TaskWindowUIE")) << button;
    }
    // Opening Complete again rewards again.
    MenuScene s;
    s.Open();
    OpenQuest(s, Mode::Complete);
    OpenQuest(s, Mode::Complete);
    // No keys were set beforehand, so two openings at one key each give 2. A window that
    // remembered its reward would stop at 1.
    EXPECT_EQ(s.Number("keys"), 2.0f);
}

// The avatar table is empty and no name is stored, so opening the menu has to create both. The id
// is set before that because the default name is built from it: 1234 becomes "Player_1234".
TEST(ProfilePanel, AFreshStoreGetsTheStartingAvatarAndADefaultNickname) {
    MenuScene s;
    s.metrics->SetVariable("id", 1234);
    s.Open();
    const auto owned = s.metrics->GetTableData<MetricsTypes::avatars>();
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(owned[0]->id, 1);
    EXPECT_EQ(owned[0]->dict_avatar_id, 39);
    // The variable holds the id of the owned row, here 1, and not the picture's number, which is
    // 39 and sits in the row's dict_avatar_id. Mixing up the two would select the wrong avatar as
    // soon as they differ.
    EXPECT_EQ(s.Number("current_avatar_id"), 1.0f);
    EXPECT_EQ(s.metrics->GetVariable("username").text, "Player_1234");
    EXPECT_EQ(s.LabelOf("NicknameText"), "Player_1234");
    EXPECT_EQ(s.LabelOf("LevelText"), "1");
    const auto& sprite = s.Find("AvatarImage")->GetComponent<platform::ui::Image>()->sprite;
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name(), "avatar_39");
}

// A menu whose player owns avatars 5, 6 and 7 as rows 1, 2 and 3, with row 2 in use, and the
// nickname window opened by a tap on the panel.
struct NicknameWindow {
    MenuScene s;
    ChangeNickWndUIE* window = nullptr;

    // The store is filled before the menu opens. With avatars and a name already present the menu
    // adds no defaults, so the list holds exactly these three rows.
    NicknameWindow() {
        for (int32_t dict : {5, 6, 7}) {
            auto row = std::make_shared<MetricsTypes::avatars>();
            row->dict_avatar_id = dict;
            s.metrics->AddRowData(row);
        }
        s.metrics->SetVariable("current_avatar_id", 2);
        s.metrics->SetVariable("username", std::string("Ann"));
        s.Open();
        s.Tap("ProfilePanel");
        s.Seconds(0.6);
        platform::SceneObject* o = s.Find("ChangeNickWndUIE");
        // The pointer stays null when the tap opened nothing. A constructor cannot use the ASSERT
        // macros, so each test checks the pointer itself before it goes on.
        window = o ? o->GetComponent<ChangeNickWndUIE>() : nullptr;
    }
    // Lists the avatar items in display order. Items already marked for destruction are skipped,
    // because they can still be among the children and would spoil the count and the order. The
    // nickname window must be open.
    std::vector<platform::SceneObject*> Items() {
        std::vector<platform::SceneObject*> items;
        platform::SceneObject* content = s.Find("AvatarsView")->FindChild("Content");
        for (const auto& child : content->Children())
            if (!child->IsDestroying()) items.push_back(child.get());
        return items;
    }
    // Gives the id of the owned row behind an item, not the number of its picture: the item
    // showing avatar 6 answers 2. A missing variable throws, which fails the test.
    int32_t IdOf(platform::SceneObject* item) {
        return item->GetComponent<KorviObject>()->intVariables.at("avatar_id");
    }
    bool Marked(platform::SceneObject* item) { return item->FindChild("BgSelected")->activeSelf(); }
    platform::ui::InputField* Field() {
        return s.Find("InputField")->GetComponent<platform::ui::InputField>();
    }
    bool CanChange() {
        return s.Find("ChangeButton")->GetComponent<platform::ui::Button>()->interactable;
    }
};

// With row 2 in use the order is 2, 1, 3: the selected row moves to the front and the remaining
// ones keep their order in the table.
TEST(NicknameWindow, TheSelectedAvatarComesFirstAndMarkedThenTheOthersInOrder) {
    NicknameWindow w;
    ASSERT_TRUE(w.window);
    EXPECT_EQ(w.window->object().parent()->name(), "View");
    const auto items = w.Items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(w.IdOf(items[0]), 2);
    EXPECT_EQ(w.IdOf(items[1]), 1);
    EXPECT_EQ(w.IdOf(items[2]), 3);
    EXPECT_TRUE(w.Marked(items[0]));
    EXPECT_FALSE(w.Marked(items[1]));
    EXPECT_FALSE(w.Marked(items[2]));
    // Row 3 holds avatar 7, and the sprite's name pads the number to two digits.
    EXPECT_EQ(items[2]->FindChild("Avatar")->GetComponent<platform::ui::Image>()->sprite->name(),
              "avatar_07");
    EXPECT_EQ(w.Field()->text(), "Ann");
    EXPECT_TRUE(w.CanChange());
}

TEST(NicknameWindow, TappingMovesTheMarkAndClosingWithoutChangeStoresNothing) {
    NicknameWindow w;
    ASSERT_TRUE(w.window);
    // The same item pointers are used after both taps, so this also relies on a tap only moving
    // the mark. If the window rebuilt or reordered its list, they would no longer fit.
    auto items = w.Items();
    w.s.Tap(items[0]);
    EXPECT_TRUE(w.Marked(items[0])) << "the selected one: nothing changes";
    EXPECT_EQ(w.window->current_avatar_id.number, 2.0f);
    w.s.Tap(items[2]);
    EXPECT_FALSE(w.Marked(items[0]));
    EXPECT_TRUE(w.Marked(items[2]));
    // This is the window's own pending choice. The store still holds row 2 until the change button
    // is tapped, which is what the checks after closing rely on.
    EXPECT_EQ(w.window->current_avatar_id.number, 3.0f);
    // The name is edited along with the avatar, so that closing has two pending changes to drop.
    w.Field()->SetText("Bob");
    w.s.Tap("ButtonClose");
    w.s.Seconds(0.5);
    EXPECT_FALSE(w.s.Find("ChangeNickWndUIE"));
    EXPECT_EQ(w.s.Number("current_avatar_id"), 2.0f);
    EXPECT_EQ(w.s.metrics->GetVariable("username").text, "Ann");
    EXPECT_EQ(w.s.LabelOf("NicknameText"), "Ann");
}

TEST(NicknameWindow, AnEmptyNameHidesTheMarkAndLocksChangeWhichStoresBoth) {
    NicknameWindow w;
    ASSERT_TRUE(w.window);
    w.Field()->SetText("");
    EXPECT_FALSE(w.s.Find("Galko"));
    EXPECT_FALSE(w.CanChange());
    EXPECT_EQ(w.window->current_user_name.text, "Ann") << "the last name typed stays";
    w.Field()->SetText("Z");
    EXPECT_TRUE(w.s.Find("Galko"));
    EXPECT_TRUE(w.CanChange());
    // The items are fetched at the moment of use. Index 2 is row 3 with avatar 7, because row 2
    // comes first in the list.
    w.s.Tap(w.Items()[2]);
    w.s.Seconds(0.2);
    w.s.Tap("ChangeButton");
    w.s.Seconds(0.5);
    EXPECT_FALSE(w.s.Find("ChangeNickWndUIE"));
    // The stored choice is the row id 3, while "current_avatar" further down is the picture's
    // number 7.
    EXPECT_EQ(w.s.Number("current_avatar_id"), 3.0f);
    EXPECT_EQ(w.s.metrics->GetVariable("username").text, "Z");
    EXPECT_EQ(w.s.LabelOf("NicknameText"), "Z") << "the panel shows the new choice";
    const auto& sprite = w.s.Find("AvatarImage")->GetComponent<platform::ui::Image>()->sprite;
    EXPECT_EQ(sprite->name(), "avatar_07");
    EXPECT_EQ(w.s.Number("nickname_chosen"), 1.0f) << "the sync reports the name from now on";
    EXPECT_EQ(w.s.Number("current_avatar"), 7.0f) << "and the ratings show the picture";
}

}  // namespace
