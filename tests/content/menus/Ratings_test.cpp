// The ratings in the main menu against a stand-in server on loopback: the ratings window with
// its tables, the player's row, the leader board and its countdown, the leader panel and the
// rating panel's sentence.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/Global.h"
#include "data/DataManager.h"
#include "platform/core/World.h"
#include "platform/json/Node.h"
#include "platform/net/HttpSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/HTTPClient.h"
#include "profile/LeaderPanelUIE.h"
#include "profile/PlayerData.h"
#include "profile/RatingsWndUIE.h"
#include "screens/MainMenuScreen.h"
#include "tests/content/menus/MenuScene.h"
#include "tests/platform/net/StandInServer.h"
#include "tests/profile/FormFields.h"
#include "ui/KorviBehavior.h"
#include "ui/KorviObject.h"
#include "ui/TabsViewUIE.h"
#include "util/Utils.h"

namespace {

using menus::testing::MenuScene;
using platform::SceneObject;

// A table row as the server writes it; `user` 0 leaves out "user_id".
std::string Row(int place, int user, const std::string& name, int avatar = 0) {
    // The other columns follow from the place, so a test can predict them: place 1 has level 1 + 6
    // = 7 and 1000 - 1 = 999 points. The name goes in as it is, so quotes in it must already be
    // escaped for JSON.
    std::string row = "{\"id\":" + std::to_string(place);
    if (user != 0) row += ",\"user_id\":" + std::to_string(user);
    return row + ",\"username\":\"" + name + "\",\"level\":" + std::to_string(place + 6) +
           ",\"wins_single\":" + std::to_string(100 - place) + ",\"wins_net\":0,\"quest\":2" +
           ",\"points\":" + std::to_string(1000 - place) + ",\"avatar\":" + std::to_string(avatar) +
           "}";
}

// Builds places 1 to `rows`. The row at playerPlace carries the player's id and the others 1000
// plus their place, so they cannot clash with player 77. A playerPlace of 0 matches no row and
// leaves the player out.
std::string Table(int rows, int playerPlace, int player) {
    std::string out = "[";
    for (int place = 1; place <= rows; ++place) {
        if (place > 1) out += ",";
        out +=
            Row(place, place == playerPlace ? player : 1000 + place, "P" + std::to_string(place));
    }
    return out + "]";
}

// The time and the tables are passed as raw JSON text and not as numbers and lists, so that a test
// can send a value of the wrong kind, such as 1.5 for the time or 5 for a table. The month is
// empty in each answer.
std::string Payload(const std::string& timeLeft, const std::string& day,
                    const std::string& week = "[]", const std::string& total = "[]") {
    return "{\"action\":\"getLeaderboards\",\"time_left\":" + timeLeft + ",\"day\":" + day +
           ",\"week\":" + week + ",\"month\":[],\"total\":" + total + "}";
}

// Searches below one parent. The same child names occur in each row and each tab, so a search of
// the whole scene could return another row's label.
SceneObject* Under(SceneObject* parent, const std::string& name) {
    return KorviBehavior::GetChild(name, parent);
}

// A missing object or label gives a text of its own, so a test that expects an empty label does
// not pass just because the label is not there.
std::string TextOf(SceneObject* o) {
    auto* text = o ? o->GetComponent<platform::ui::Text>() : nullptr;
    return text ? text->text : "<no label>";
}

glm::vec2 SizeOf(SceneObject* o) {
    return o->GetComponent<platform::ui::RectTransform>()->size();
}

// The stand-in server is made first, so that it outlives the scene's open connections. It
// answers getLeaderboards with `payload` (or with `status` when that is not 200) and the profile
// sync with an answer that changes nothing.
struct RatingsTest : ::testing::Test {
    // The mutex guards status and payload, which the server's handler reads while the test changes
    // them. All three are declared before the server, so they exist before the first request can
    // arrive and are destroyed only after the server has gone.
    std::mutex mutex;
    int status = 200;
    std::string payload = Payload("3725", "[]");
    testing_net::StandInServer server{[this](const testing_net::Received& r) {
        const auto form = testing_profile::DecodeForm(r.body);
        // The action is taken from the first field of the form, so the client has to send it
        // first. An empty body gives an empty action and gets the answer of the profile sync.
        const std::string action = form.empty() ? "" : form.front().second;
        std::lock_guard lock(mutex);
        if (action != "getLeaderboards")
            return testing_net::Answer(200,
                                       R"({"result":1,"data":"{\"action\":\"getUserData\"}"})");
        if (status != 200) return testing_net::Answer(status, "");
        // The payload is encoded twice: Node turns the text into a quoted and escaped JSON string,
        // so "data" is a string that holds JSON and not an object, just like the fixed answer
        // above.
        return testing_net::Answer(
            200, "{\"result\":1,\"data\":" + platform::json::Node(payload).ToJSON() + "}");
    }};
    MenuScene s;

    void SetUp() override {
        s.global->HTTPClient->host = server.BaseUrl();
        platform::net::HttpSystem::Of(s.world).SetOffline(false);
        s.metrics->SetVariable("id", std::int32_t{77});
    }
    // Changes text and status under one lock, so a request sees either the old pair or the new
    // one. Only requests handled after this call are affected, so set the answer before opening
    // what asks for it.
    void Answer(const std::string& text, int code = 200) {
        std::lock_guard lock(mutex);
        payload = text;
        status = code;
    }
    // Alternates between waiting for the network and running one frame, because an answer that has
    // arrived takes effect only when the scene runs. The limit of 500 rounds turns an answer that
    // does not come into a false result instead of a hang.
    bool Until(const std::function<bool()>& done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            platform::net::HttpSystem::Of(s.world).WaitForActivity(10);
            s.Frames(1);
        }
        return done();
    }
    // Opens the window as the menu does and waits for its answer.
    RatingsWndUIE* OpenRatings() {
        s.world.Find("MainMenu")->GetComponent<MainMenuScreen>()->OnRatingDetailsClicked();
        SceneObject* o = s.world.Find("RatingsWndUIE");
        RatingsWndUIE* window = o ? o->GetComponent<RatingsWndUIE>() : nullptr;
        // A plain return with a null pointer, since ASSERT cannot be used in a function that
        // returns a value. Callers check the result themselves.
        if (!window) return nullptr;
        // A failed request or a broken payload counts as answered too. Otherwise the bad-answer
        // cases would wait here until the limit.
        EXPECT_TRUE(Until([&] { return window->ratingsAnswered(); }));
        // The rest of the opening.
        s.Seconds(0.5);
        return window;
    }
    // Tabs count from 1: the day is 1 and the week is 2.
    SceneObject* View(RatingsWndUIE* w, int tab) {
        return w->GetChild("View" + std::to_string(tab));
    }
    SceneObject* Content(RatingsWndUIE* w, int tab) {
        return Under(Under(View(w, tab), "RatingTable"), "Content");
    }
    std::size_t Rows(RatingsWndUIE* w, int tab) { return Content(w, tab)->ChildCount(); }
    // Joins the three labels, so a hidden separator simply drops out: "01:02" becomes "0102".
    std::string Timer(RatingsWndUIE* w) {
        return TextOf(w->GetChild("TimerTimeHours")) + TextOf(w->GetChild("TimerTime")) +
               TextOf(w->GetChild("TimerTimeMinutes"));
    }
};

TEST_F(RatingsTest, TheDayTableShowsThirtyRowsThePlayersRowTheLeaderAndTheCountdown) {
    // Forty rows are more than the table shows, and the player at 35 is among those cut off. The
    // first row is then swapped by position: the replacement starts after the opening bracket, and
    // the index of the first closing brace is exactly the length of the row from there.
    std::string day = Table(40, 35, 77);
    // The leader's name carries escaped quotes; the leader has avatar 5.
    day.replace(1, day.find('}'), Row(1, 1001, R"(Ann \"Ace\")", 5));
    Answer(Payload("3725", day, Table(3, 0, 77)));
    s.Open();
    RatingsWndUIE* w = OpenRatings();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->loadedTables[1]);
    ASSERT_EQ(Rows(w, 1), 30u);

    SceneObject* first = Content(w, 1)->Child(0);
    EXPECT_EQ(TextOf(Under(first, "PlayerName")), R"(Ann "Ace")") << "no JSON quotes or escapes";
    EXPECT_EQ(TextOf(Under(first, "LevelNumber")), "7");
    EXPECT_EQ(TextOf(Under(first, "TotalNumber")), "999");
    auto number = [&](int row) {
        return Under(Content(w, 1)->Child(row), "RowNumber")->GetComponent<platform::ui::Text>();
    };
    EXPECT_EQ(number(0)->color, Korvi::Utils::ColorHexToRGB("#FFC101"));
    EXPECT_EQ(number(1)->color, Korvi::Utils::ColorHexToRGB("#A0C5D4"));
    EXPECT_EQ(number(2)->color, Korvi::Utils::ColorHexToRGB("#A6410D"));
    // Only the first three places have colours of their own, so places 4 and 30 must match.
    EXPECT_EQ(number(3)->color, number(29)->color) << "place 4 keeps the template's colour";
    EXPECT_NE(number(3)->color, number(1)->color);
    auto avatar = [&](int row) {
        return Under(Content(w, 1)->Child(row), "Avatar")->GetComponent<platform::ui::Image>();
    };
    // The other rows carry avatar 0, which leaves the picture of the template in place.
    EXPECT_NE(avatar(0)->sprite, avatar(1)->sprite) << "avatar 5 replaces the template's disc";

    // Place 35 is past the rows shown, and still the player's.
    SceneObject* user = Under(View(w, 1), "UserPanel");
    ASSERT_TRUE(user->activeSelf());
    EXPECT_EQ(TextOf(Under(user, "RowNumber")), "35");
    EXPECT_EQ(TextOf(Under(user, "PlayerName")), "P35");
    EXPECT_EQ(SizeOf(w->GetChild("ViewBackgroud1")), glm::vec2(1156, 1156));
    // With the player's row on show the table is shorter, 376 against 704 in the week's tab below,
    // and the background is 1156 high instead of 1320.
    EXPECT_EQ(SizeOf(Under(View(w, 1), "RatingTable")), glm::vec2(923, 376));

    SceneObject* board = w->GetChild("LeaderBoard");
    EXPECT_EQ(TextOf(Under(board, "UserName")), R"(Ann "Ace")");
    EXPECT_EQ(TextOf(Under(board, "LevelText")), "7");
    EXPECT_EQ(Under(board, "AvatarImage")->GetComponent<platform::ui::Image>()->sprite,
              avatar(0)->sprite);
    // The groups of the board are faded in once there is a leader. After a bad answer "UserIcon"
    // stays at 0, as a later test checks.
    for (const char* group : {"Level", "Cup", "UserIcon", "UserName"})
        EXPECT_EQ(Under(board, group)->GetComponent<platform::ui::CanvasGroup>()->alpha, 1.0f)
            << group;

    // Hours and minutes, the separator blinking once a second.
    const int32_t before = w->time_left;
    // Some of the countdown may already have run while the window opened, hence a range. 3725
    // seconds are 1 hour, 2 minutes and 5 seconds, so the labels read "01" and "02".
    EXPECT_LE(before, 3725);
    EXPECT_GT(before, 3720);
    EXPECT_EQ(TextOf(w->GetChild("TimerTimeHours")), "01");
    EXPECT_EQ(TextOf(w->GetChild("TimerTimeMinutes")), "02");
    for (int i = 0; i < 3; ++i) {
        const int32_t left = w->time_left;
        // Waits for the counter itself to move and not for a fixed time, so the label is read
        // right after a tick.
        ASSERT_TRUE(Until([&] { return w->time_left < left; }));
        // The parity of the seconds gone decides the separator: at 3724 the step is 1 and the
        // label reads "0102", at 3723 the step is 2 and it reads "01:02".
        const int32_t step = 3725 - w->time_left;
        EXPECT_EQ(Timer(w), step % 2 == 1 ? "0102" : "01:02") << "step " << step;
    }

    // The week: its own rows, no row of the player's, the larger sizes.
    s.Tap("Tab2");
    EXPECT_EQ(w->currentTabID, 2);
    EXPECT_EQ(Rows(w, 2), 3u);
    EXPECT_FALSE(Under(View(w, 2), "UserPanel")->activeSelf());
    EXPECT_EQ(SizeOf(w->GetChild("ViewBackgroud2")), glm::vec2(1156, 1320));
    EXPECT_EQ(SizeOf(Under(View(w, 2), "RatingTable")), glm::vec2(923, 704));

    // Back to the day: the same rows, the countdown still running on.
    platform::ObjectRef<SceneObject> firstRow(first);
    const int32_t running = w->time_left;
    s.Tap("Tab1");
    s.Seconds(1.1);
    EXPECT_EQ(w->currentTabID, 1);
    // The reference goes empty when its object is destroyed, so this shows that the rows were kept
    // and not built again with the same count.
    EXPECT_TRUE(firstRow);
    EXPECT_EQ(Rows(w, 1), 30u);
    // The 1.1 s contain one tick. A countdown started over by the change of tab would have jumped
    // back to the time the server sent.
    EXPECT_EQ(w->time_left, running - 1) << "not restarted";
}

TEST_F(RatingsTest, UnderAMinuteTheTimerShowsSecondsAndTheWindowClosesAtZero) {
    // An older server without "user_id": the player's row is found by "id".
    s.metrics->SetVariable("id", std::int32_t{2});
    // Row writes the place as "id" and leaves out "user_id", so the player with id 2 has to be
    // matched to the second row.
    Answer(Payload("59", "[" + Row(1, 0, "Ann") + "," + Row(2, 0, "Me") + "]"));
    s.Open();
    RatingsWndUIE* w = OpenRatings();
    ASSERT_NE(w, nullptr);
    // The window destroys itself when the time is up, so the raw pointer must not be used after
    // that. The reference can still be tested.
    platform::ObjectRef<SceneObject> window(&w->object());
    EXPECT_EQ(TextOf(Under(Under(View(w, 1), "UserPanel"), "PlayerName")), "Me");
    EXPECT_EQ(TextOf(w->GetChild("TimerTimeHours")), "00");
    // Below a minute this label shows the seconds. The plain number needs no padding here, because
    // it is still above 55, as the check after the next confirms.
    EXPECT_EQ(TextOf(w->GetChild("TimerTimeMinutes")), std::to_string(w->time_left));
    EXPECT_GT(w->time_left, 55);
    // Stops one second before the end, while the window still exists and its fields can be read.
    // The limit of 3600 frames ends the loop if the countdown stands still.
    for (int frame = 0; frame < 60 * 60 && w->time_left > 1; ++frame)
        s.Frames(1);
    ASSERT_TRUE(window);
    EXPECT_EQ(TextOf(w->GetChild("TimerTimeMinutes")), "01");
    // The last second, then the closing fade.
    s.Seconds(1.4);
    EXPECT_FALSE(window) << "closed when the day ended";
}

TEST_F(RatingsTest, ABadAnswerStopsWhereItGoesWrongAndTheWindowStillCloses) {
    const std::string good = Row(1, 1001, "Ann"), second = Row(2, 1002, "Bob");
    std::string noPoints = Row(3, 1003, "Cy");
    // Cuts out the whole field. Place 3 has 1000 - 3 = 997 points, and the length of that text is
    // the number of characters to remove.
    noPoints.erase(noPoints.find(",\"points\""), std::string(",\"points\":997").size());
    std::string textId = Row(2, 1002, "Bob");
    // The quote in front of id keeps the search from matching inside "user_id". The six characters
    // found are replaced by the same field with its value as text.
    textId.replace(textId.find("\"id\":2"), 6, "\"id\":\"2\"");
    // Besides the answer, a case gives the rows left in the day's table, whether that table counts
    // as loaded, and how many entries the window's data ends up with.
    struct Case {
        const char* what;
        int status;
        std::string payload;
        std::size_t rows;
        bool built;
        std::size_t tables;
    };
    // The number of entries shows how far the reading came. A failed request leaves 1, and so does
    // a bad time, so the time is read before the tables. A bad week stops after the day, at 2, and
    // a payload with four lists gives 5. A broken row keeps the rows before it, so a fault in the
    // third leaves 2, but the table is not marked as loaded. An empty day is no fault and is.
    const Case cases[] = {
        {"a failed request", 500, Payload("100", "[" + good + "]"), 0, false, 1},
        {"a period that is not a list", 200, Payload("100", "[" + good + "]", "5"), 0, false, 2},
        {"a time that is not whole", 200, Payload("1.5", "[" + good + "]"), 0, false, 1},
        {"a row without its points", 200,
         Payload("100", "[" + good + "," + second + "," + noPoints + "]"), 2, false, 5},
        {"an id that is text", 200, Payload("100", "[" + good + "," + textId + "]"), 1, false, 5},
        {"an empty day", 200, Payload("100", "[]"), 0, true, 5},
    };
    // All cases share one scene, so each also shows that the bad answer before it did not keep the
    // window from closing and opening again.
    s.Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Answer(c.payload, c.status);
        RatingsWndUIE* w = OpenRatings();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Rows(w, 1), c.rows);
        EXPECT_EQ(w->loadedTables[1], c.built);
        EXPECT_EQ(w->ratingsData.size(), c.tables);
        SceneObject* board = w->GetChild("LeaderBoard");
        EXPECT_EQ(TextOf(Under(board, "UserName")), "") << "the board stays empty";
        EXPECT_EQ(Under(board, "UserIcon")->GetComponent<platform::ui::CanvasGroup>()->alpha, 0.0f);
        platform::ObjectRef<SceneObject> window(&w->object());
        s.Tap(w->GetChild("ButtonClose"));
        s.Seconds(0.4);
        EXPECT_FALSE(window);
    }
}

TEST_F(RatingsTest, TheLeaderPanelShowsTheDaysFirstPlaceAndOpensTheWindow) {
    // The rows arrive with place 2 first, so the panel has to pick the leader by place and not
    // take the first entry.
    Answer(Payload("100", "[" + Row(2, 1002, "Bob") + "," + Row(1, 1001, "Ann") + "]"));
    s.Open();
    auto* panel = s.world.Find("LeaderPanel")->GetComponent<LeaderPanelUIE>();
    // The leader is an empty optional until an answer has been read, which makes it the sign to
    // wait for.
    ASSERT_TRUE(Until([&] { return panel->leaderData.has_value(); }));
    EXPECT_EQ(s.LabelOf("LeaderNickname"), "Ann");
    EXPECT_EQ(s.LabelOf("Level", "LevelText"), "7");
    EXPECT_EQ(s.LabelOf("Wins", "WinsNumber"), "999");
    const std::vector<std::pair<std::string, std::string>> asked{{"action", "getLeaderboards"},
                                                                 {"id", "77"}};
    int requests = 0;
    // Each comparison adds 1 for a request with exactly these fields in this order. The profile
    // sync and other requests do not count, so a total of 1 means the menu asked for the ratings
    // once.
    for (const auto& r : server.received())
        requests += testing_profile::DecodeForm(r.body) == asked;
    EXPECT_EQ(requests, 1);

    s.Tap("LeaderPanel");
    EXPECT_NE(s.world.Find("RatingsWndUIE"), nullptr) << "a tap on the panel opens the ratings";
}

// The day's table is empty and still the day ends when the server says: the timer counts down,
// and a line says why there are no rows.
TEST_F(RatingsTest, AnEmptyDayCountsDownAndSaysNobodyHasPlayedYet) {
    // 18113 seconds are 5 hours, 1 minute and 53 seconds, which the timer shows as "05:01".
    Answer(Payload("18113", "[]"));
    s.Open();
    RatingsWndUIE* w = OpenRatings();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Timer(w), "05:01");
    s.Seconds(2.0);
    EXPECT_LE(w->time_left, 18111) << "counting down";
    SceneObject* empty = Under(View(w, 1), "EmptyTableText");
    ASSERT_TRUE(empty);
    // Checks the parents as well, since a line that is active inside a hidden view would not be
    // seen.
    EXPECT_TRUE(empty->activeInHierarchy());
    EXPECT_EQ(TextOf(empty), "Nobody has played in this period yet");

    // The first window has to be gone before the next one opens, because OpenRatings finds the
    // window by name.
    s.Tap(w->GetChild("ButtonClose"));
    s.Seconds(0.4);
    Answer(Payload("100", "[" + Row(1, 1001, "Ann") + "]"));
    RatingsWndUIE* second = OpenRatings();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(Under(View(second, 1), "EmptyTableText")->activeInHierarchy());
}

// After a win the menu asks for the ratings again: the rating panel takes the player's place in
// the all-time table over the position of the profile's last sync, and keeps it.
TEST_F(RatingsTest, TheMenuPanelsFollowTheRatingsAsTheyAreNow) {
    // Only the all-time table decides the sentence. Place 12 is past the top 10 and so falls into
    // the top 25, and a table without the player gives the last sentence.
    const std::pair<std::string, const char*> cases[] = {
        {"[" + Row(1, 77, "Me") + "]", "You are in the TOP-1!"},
        {Table(12, 12, 77), "You are in the TOP-25!"},
        {"[" + Row(1, 1001, "Ann") + "]", "You are not in the TOP-1000 yet"},
    };
    for (const auto& [total, sentence] : cases) {
        SCOPED_TRACE(sentence);
        // The scene is shared by the cases, so the profile and the store are both put back to an
        // out-of-date position. Otherwise a place left over from the previous case could hide a
        // missing update.
        s.global->PlayerData->currentRatingPosition = 99999;
        s.metrics->SetVariable("current_position", 0);
        // The player leads the day in each case, even where the all-time table does not list them,
        // so the leader panel and the rating panel must read different tables.
        Answer(Payload("100", "[" + Row(1, 77, "Me") + "]", "[]", total));
        s.Open();
        auto* panel = s.world.Find("LeaderPanel")->GetComponent<LeaderPanelUIE>();
        ASSERT_TRUE(Until([&] { return panel->leaderData.has_value(); }));
        EXPECT_EQ(s.LabelOf("LeaderNickname"), "Me");
        EXPECT_EQ(s.LabelOf("RatingText"), sentence);
        // The new place must reach both the profile and the store, so the two are compared with
        // each other.
        EXPECT_EQ(s.Number("current_position"),
                  static_cast<float>(s.global->PlayerData->currentRatingPosition));
    }
}

TEST(RatingPanel, TheSentenceNamesTheSmallestTopGroupThatHoldsThePosition) {
    struct Case {
        Language language;
        int32_t position;
        const char* sentence;
    };
    // The upper limit belongs to its group: 1000 is still in the top 1000 and 1001 is not.
    // Position 0 means no place at all and must not be read as better than 1. Position 7 is past
    // the top 1, so the top 10 is the smallest group that holds it.
    const Case cases[] = {
        {Language::English, 7, "You are in the TOP-10!"},
        {Language::English, 1, "You are in the TOP-1!"},
        {Language::English, 1000, "You are in the TOP-1000!"},
        {Language::English, 1001, "You are not in the TOP-1000 yet"},
        {Language::English, 0, "You are not in the TOP-1000 yet"},
        {Language::English, 99999, "You are not in the TOP-1000 yet"},
        {Language::Russian, 7, "Вы в ТОП-10!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        MenuScene s;
        s.language = c.language;
        // As the profile sync leaves it: in the profile and in the store.
        s.global->PlayerData->currentRatingPosition = c.position;
        s.metrics->SetVariable("current_position", c.position);
        // Opened only after language and position are set, because the label is read straight away
        // with no time for a later refresh.
        s.Open();
        EXPECT_EQ(s.LabelOf("RatingText"), c.sentence);
    }
}

}  // namespace
