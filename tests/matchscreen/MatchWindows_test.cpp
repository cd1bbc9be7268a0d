// The end of a match and the exit dialog, in the game scene: the result window for both
// outcomes, the two server requests, the best-results table, the dialog's answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Global.h"
#include "content/game/SinglePlayerScene.h"
#include "content/menus/HistoryWindows.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "data/MetricsTypes.h"
#include "engine/ChipController.h"
#include "engine/GameController.h"
#include "engine/rules/PositionText.h"
#include "matchscreen/DialogGameWindowUIE.h"
#include "matchscreen/GameOverWndUIE.h"
#include "matchscreen/MatchWindows.h"
#include "matchscreen/ReplayScreen.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/Device.h"
#include "platform/net/HttpSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "profile/HTTPClient.h"
#include "profile/PlayerData.h"
#include "screens/AnalysisWndUIE.h"
#include "tests/content/game/GameScene.h"
#include "tests/platform/net/StandInServer.h"
#include "tests/profile/FormFields.h"
#include "ui/ButtonUIE.h"
#include "ui/ConfirmWndUIE.h"
#include "util/Utils.h"

namespace singleplayer {
namespace {

using testing::GameScene;
using testing::SavedText;
using Form = std::vector<std::pair<std::string, std::string>>;

// The first pair with that key wins. A field that was not sent reads as "<missing>", which keeps
// it apart from one sent empty and gives a failed comparison a readable value.
std::string Field(const Form& form, const std::string& name) {
    for (const auto& [key, value] : form)
        if (key == name) return value;
    return "<missing>";
}

platform::SceneObject* Child(WindowUIE* window, const std::string& name) {
    return window->GetChild(name);
}

// Accepts null and objects without a Text, so a label that cannot be found shows up as "<no
// label>" in a failed comparison instead of crashing the run.
std::string TextOf(platform::SceneObject* o) {
    auto* text = o ? o->GetComponent<platform::ui::Text>() : nullptr;
    return text ? text->text : "<no label>";
}

// Looks up the row first and the label inside it: the table's rows repeat the same label names, so
// a search from the window could not tell one row's PlayerName from another's.
std::string TextIn(WindowUIE* window, const std::string& row, const std::string& label) {
    return TextOf(KorviBehavior::GetChild(label, Child(window, row)));
}

// Sets an environment variable for one test and puts the old value back.
struct ScopedEnv {
    std::string name;
    // Empty means the variable was not set before; the destructor then removes it again rather
    // than leaving it set to an empty string.
    std::optional<std::string> old;
    ScopedEnv(const char* n, const char* value) : name(n) {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may no longer be valid once the variable changes.
        if (const char* v = std::getenv(n)) old = v;
        setenv(n, value, 1);
    }
    ~ScopedEnv() {
        if (old) {
            setenv(name.c_str(), old->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
};

// Plays a match to a chosen end in a few moves: each helper starts from a saved position where one
// side is about to bear off its last checkers, then runs enough time for the result window to
// open. A test may call the helpers repeatedly; each call starts another match in the same scene,
// so controllers and windows from the call before must not be used afterwards.
struct GameWindowsTest : ::testing::Test {
    GameScene s;
    // Makes the fixture a concrete class, since ReportingTest holds one as a plain member. Tests
    // written with TEST_F override it with their own body.
    void TestBody() override {}
    void SetUp() override {
        platform::SeedRunRandom(5);
        // With automatic throws off, the human's dice come from the tests' own Throw calls.
        s.SetNumber("autoroll_off", 1);
        s.metrics->SetVariable("username", std::string("Vera"));
        // This level comes back in the checks below: "4" in the winner's panel and "Level 4" in
        // the player's row of the best results.
        s.SetNumber("level", 4);
        // The profile takes its stored id at its first frame; the tests set theirs after it.
        s.Frames(1);
    }
    // Two checkers left to bear off with a 1-2: the human wins.
    GameController& WinMatch(float gameTime = 0.0f) {
        // Thirteen of white's checkers are already off and two remain, 13 + 1 + 1 = 15. The final
        // 9 is the number of throws made so far, so the one throw below brings the match to 10.
        GameController& gc =
            s.Start(2, SavedText(2, {{1, 12, 1}, {1, 11, 1}, {2, 20, 15}}, 13, 0, gameTime, 9));
        s.Throw(1, 2);
        // Point 12 is one step from home and point 11 two, so the 1 bears off the first checker
        // and the 2 the second; the target 0 stands for off the board.
        s.Move(12, 0);
        s.Move(11, 0);
        s.Seconds(1.0);
        return gc;
    }
    // The computer's last checker leaves on its 3-5 after the human's two moves.
    GameController& LoseMatch() {
        // Black has 14 checkers off and one left on 24, while all fifteen of white's stand on 5,
        // far from winning. Whatever white plays, black's next turn ends the match.
        GameController& gc = s.Start(2, SavedText(2, {{2, 24, 1}, {1, 5, 15}}, 0, 14));
        s.Throw(1, 2);
        s.Move(5, 6);
        // Loaded before the human's last move: that move hands the turn to the computer, which
        // throws without any call from the test.
        s.LoadDice(3, 5);
        s.Move(5, 7);
        // Longer than the wait in WinMatch, because the computer's whole turn has to play out
        // before the result window can open.
        s.Seconds(4.0);
        return gc;
    }
    // The window must have a child of that name with a ButtonUIE; neither lookup is checked. The
    // tap may close the window or replace the whole scene, so callers must look up again whatever
    // they need afterwards.
    void Tap(WindowUIE* window, const char* button) {
        window->GetChild(button)->GetComponent<ButtonUIE>()->Tap();
        s.Seconds(0.2);
    }
};

TEST_F(GameWindowsTest, TheResultWindowReplaysAnalysesAndSavesTheMatchJustPlayed) {
    // Gives the device service the test's own folder as its data folder, which is where the saved
    // file is looked for below.
    s.world.SetService(std::make_shared<platform::device::Device>(s.dir));
    menus::RegisterHistoryWindows(s.world);
    GameController& gc = WinMatch();
    GameOverWndUIE* window = MatchWindows::Of(&gc)->resultWindow();
    ASSERT_NE(window, nullptr);

    // Saved into the data folder's "matches", and told where.
    Tap(window, "SaveMatchButton");
    // Iterating over a folder that does not exist would throw, hence the is_directory check: if
    // nothing was saved, the list stays empty and the count below fails with a plain message.
    const std::filesystem::path matches = s.dir / "matches";
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(matches))
        for (const auto& f : std::filesystem::directory_iterator(matches))
            files.push_back(f);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".txt") << "a long match";
    EXPECT_NE(TextOf(Child(window, "SaveStatus")).find(files[0].string()), std::string::npos);

    // The replay goes over the finished board and ends where the match ended; back, the result
    // window stands as it was.
    Tap(window, "ReplayButton");
    s.Frames(2);
    platform::SceneObject* replayObject = s.world.Find(ReplayScreen::kSceneName);
    ASSERT_NE(replayObject, nullptr);
    ReplayScreen* replay = replayObject->GetComponent<ReplayScreen>();
    // Jumps to the last position. Its text must equal the one computed from the live match, so the
    // replay has to arrive at exactly the board on which the match ended.
    replay->End();
    EXPECT_EQ(replay->positionText->text, rules::positionText(rules::positionOf(gc.match())));
    // The window is hidden while the replay is up but still exists: the same pointer is used after
    // Back to see it active again.
    EXPECT_FALSE(window->object().activeInHierarchy());
    replay->Back();
    s.Frames(2);
    EXPECT_EQ(s.world.Find(ReplayScreen::kSceneName), nullptr);
    EXPECT_TRUE(window->object().activeInHierarchy());

    // The analysis of the match's row opens over it.
    Tap(window, "AnalyseButton");
    platform::SceneObject* analysis = s.world.Find("AnalysisWndUIE");
    ASSERT_NE(analysis, nullptr);
    // The rating is not there as soon as the window opens, so frames run until it is, and only
    // then is the error rate label read.
    s.FramesUntil([&] { return !analysis->GetComponent<AnalysisWndUIE>()->rating(); });
    EXPECT_FALSE(TextOf(KorviBehavior::GetChild("ErrorRateText", analysis)).empty());
}

TEST_F(GameWindowsTest, BothOutcomesOpenTheResultWindowWithTheirWinnerPanel) {
    for (const bool humanWins : {true, false}) {
        SCOPED_TRACE(humanWins ? "human" : "computer");
        // The second pass starts its match over the finished first one, so the controller and the
        // window are fetched anew for each outcome.
        GameController& gc = humanWins ? WinMatch() : LoseMatch();
        ASSERT_TRUE(gc.gameOverShowed());
        GameOverWndUIE* window = MatchWindows::Of(&gc)->resultWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->isUserWinner(), humanWins);
        EXPECT_EQ(&window->object(),
                  s.world.Find("Canvas")->Child(s.world.Find("Canvas")->ChildCount() - 1))
            << "the last child of the canvas, drawn over the HUD";
        // Activity in the hierarchy is what the player sees: the fireworks run when the human wins
        // and stay off when the computer does.
        EXPECT_EQ(Child(window, "FireWorksMask")->activeInHierarchy(), humanWins);
        const std::string winner = TextOf(Child(window, "WinnerName"));
        const std::string level = TextOf(Child(window, "LevelText"));
        if (humanWins) {
            EXPECT_EQ(winner, "Vera");
            EXPECT_EQ(level, "4");
        } else {
            // The computer's name may be any of the three name fields of any bot group, so all of
            // them are collected and the label has to match one; a field without a value counts as
            // an empty string.
            std::vector<std::string> names;
            for (const auto& g : s.dictionary->GetTableData<DictTypes::bot_groups>())
                for (const auto* f : {&g->field1, &g->field2, &g->field3})
                    names.push_back(f->value_or(""));
            EXPECT_THAT(names, ::testing::Contains(winner));
            EXPECT_TRUE(Korvi::Utils::Clamp(std::stoi(level), 1, 100)) << level;
        }
        EXPECT_NE(window->GetChild<platform::ui::Image>("AvatarImage")->sprite, nullptr);
        // The crown starts shaking 0.8 s after the window opened.
        const glm::vec3 crown = Child(window, "Crown")->Position();
        // 1.2 s outlasts the 0.8 s delay even if the window had opened in this very frame, so the
        // crown must have left the position noted above.
        s.Seconds(1.2);
        EXPECT_NE(Child(window, "Crown")->Position(), crown);
        // A failed request counts as answered too: the flag means that waiting is over, not that
        // results arrived, so the row count is checked separately.
        EXPECT_TRUE(window->bestResultsAnswered()) << "offline: the request has failed";
        EXPECT_EQ(window->rowsShown(), 0);
        EXPECT_FALSE(Child(window, "PlayerRow1")->activeSelf()) << "the template's rows stay";
    }
}

// The stand-in server is made first so that it outlives the scene's open connections.
struct ReportingTest : ::testing::Test {
    // Gives every request the same answer, a success with no results. The data field is itself a
    // string holding JSON, here an empty list, and not a nested array.
    testing_net::StandInServer server{[](const testing_net::Received&) {
        return testing_net::Answer(200, R"({"result":1,"data":"[]"})");
    }};
    // Held as a member and not used as a base class: members are destroyed in reverse order, so
    // the scene goes before the server. A base would be destroyed after it.
    GameWindowsTest scene;
    // The test framework calls SetUp on the running fixture alone, so the inner one has to be set
    // up by hand.
    void SetUp() override { scene.SetUp(); }
};

TEST_F(ReportingTest, AWinReportsItsFieldsInTheDeviceNumberFormatAndAsksForBestResults) {
    GameScene& s = scene.s;
    s.global->HTTPClient->host = server.BaseUrl();
    platform::net::HttpSystem::Of(s.world).SetOffline(false);
    s.player->id = 77;
    // Russian writes decimals with a comma. The variable has to be in place before the match ends,
    // because the win is reported then.
    const ScopedEnv locale("LC_ALL", "ru_RU.UTF-8");
    // 95.25 has an exact binary form, so the later comparison with the saved clock is not blurred
    // by rounding.
    GameController& gc = scene.WinMatch(95.25f);
    // The requests travel over a real connection, so the loop alternates between waiting for
    // network activity and running a frame. The limit of 400 rounds turns a missing request into a
    // failed count instead of a hang.
    for (int i = 0; i < 400 && server.received().size() < 2; ++i) {
        platform::net::HttpSystem::Of(s.world).WaitForActivity(10);
        s.Frames(1);
    }
    // Has to stop the test on failure, since the next check reads the first received request by
    // index.
    ASSERT_EQ(server.received().size(), 2u);
    EXPECT_EQ(Field(testing_profile::DecodeForm(server.received()[0].body), "action"),
              "iWinLocally")
        << "the best results are asked for once the win is answered, so they hold it";
    Form win, best;
    // The forms are told apart by their action and not by arrival order, so a change of order
    // fails the check above and leaves the field checks readable.
    for (const auto& r : server.received()) {
        const Form form = testing_profile::DecodeForm(r.body);
        if (Field(form, "action") == "iWinLocally") win = form;
        if (Field(form, "action") == "getBestResults") best = form;
    }
    EXPECT_EQ(Field(win, "action"), "iWinLocally");
    EXPECT_EQ(Field(win, "id"), "77");
    EXPECT_EQ(Field(win, "game_type"), "2");
    const std::string time = Field(win, "game_time");
    // Stops the test if there is no comma: the replacement below would otherwise index the string
    // with npos.
    ASSERT_NE(time.find(','), std::string::npos) << time;
    std::string point = time;
    // std::stod expects a point in the default C locale and would stop at the comma, reading
    // "95,25" as 95 and losing the fraction.
    point[point.find(',')] = '.';
    // The match's clock at its end: past the saved 95.25 s, not beyond the clock now.
    EXPECT_GT(std::stod(point), 95.25);
    EXPECT_LE(std::stod(point), gc.gameTime());
    // The 9 throws stored in the saved match plus the one made in WinMatch.
    EXPECT_EQ(Field(win, "game_dices"), "10");
    // All fifteen of black's checkers are still on point 20 when white finishes.
    EXPECT_EQ(Field(win, "game_chips"), "15");
    EXPECT_EQ(Field(best, "action"), "getBestResults");
    EXPECT_EQ(Field(best, "id"), "77");
    EXPECT_EQ(Field(best, "game_type"), "2");
}

TEST_F(ReportingTest, AMatchAgainstTheStrongOpponentStaysOutOfTheRatingsAndGameStats) {
    GameScene& s = scene.s;
    s.global->HTTPClient->host = server.BaseUrl();
    platform::net::HttpSystem::Of(s.world).SetOffline(false);
    s.SetNumber("opponent_strong", 1);
    GameController& gc = scene.WinMatch();
    // Confirms that the setting really chose the strong opponent; without this, the checks on what
    // is not reported would be testing an ordinary match.
    ASSERT_EQ(gc.opponent(), rules::opponentAtLevel(rules::kStrongLevel));
    for (int i = 0; i < 400 && server.received().empty(); ++i) {
        platform::net::HttpSystem::Of(s.world).WaitForActivity(10);
        s.Frames(1);
    }
    // The loop above stops at the first request, so half a second more is run to let an unwanted
    // second one appear before the exact count is checked.
    s.Seconds(0.5);
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(Field(testing_profile::DecodeForm(server.received()[0].body), "action"),
              "getBestResults")
        << "no iWinLocally: the best results are asked for at once";
    // One win is counted in two of three places: the tally for game type 2 stays at zero, while
    // the counter for this type and level and the overall number of wins both go up.
    EXPECT_EQ(s.Wins(2), 0);
    EXPECT_EQ(s.Number("level_wins_2_" + std::to_string(rules::kStrongLevel)), 1.0f);
    EXPECT_EQ(s.Number("wins"), 1.0f) << "the win still counts towards the level";
}

TEST_F(GameWindowsTest, TheStrongOpponentEndsAMatchThroughTheSameTurn) {
    // Its last checker needs a 1: only the lesser bear-off moves it with the 3-5.
    s.SetNumber("opponent_strong", 1);
    // LoseMatch loads the computer's dice and leaves it a single checker, so the outcome does not
    // hang on how well the opponent plays.
    GameController& gc = LoseMatch();
    ASSERT_TRUE(gc.gameOverShowed());
    ASSERT_NE(MatchWindows::Of(&gc)->resultWindow(), nullptr);
    EXPECT_FALSE(MatchWindows::Of(&gc)->resultWindow()->isUserWinner());
}

TEST_F(GameWindowsTest, TheBestResultsFillTheTableAndMarkThePlayersRow) {
    const std::string ann =
        R"({"position":1,"id":3,"name":"Ann","chips_left":9,"dice_drops":20,"time":95})";
    // Id 5 is the player's id in every case below. The stale name shows that the marked row takes
    // its name from the profile and not from the server, and 3700 s tests a time above an hour.
    const std::string own =
        R"({"position":2,"id":5,"name":"old name","chips_left":7,"dice_drops":22,"time":3700})";
    // Filler rows have ids from 101 up, so none of them can be mistaken for the player's own 5.
    auto row = [](int id) {
        return R"({"position":)" + std::to_string(id) + R"(,"id":)" + std::to_string(100 + id) +
               R"(,"name":"P)" + std::to_string(id) +
               R"(","chips_left":1,"dice_drops":30,"time":60})";
    };
    auto list = [](std::vector<std::string> rows) {
        std::string out = "[";
        for (std::size_t i = 0; i < rows.size(); ++i)
            out += (i ? "," : "") + rows[i];
        return out + "]";
    };
    struct Case {
        const char* what;
        bool humanWins;
        RequestStatus status;
        std::string data;
        int32_t rows;
        // Whether the player's own row is expected to be shown and highlighted; in the cases where
        // it is, it stands in the second row.
        bool marked;
    };
    // The table ends at the first row it cannot use: with the time missing from the second entry,
    // only Ann is shown although the player's valid entry follows. With nine entries the player's
    // is eighth, past the seven rows, so nothing is marked. The failed request carries valid data
    // on purpose, to show that its status decides.
    const Case cases[] = {
        {"three rows with the player's", true, RequestStatus::OK, list({ann, own, row(3)}), 3,
         true},
        {"the computer won", false, RequestStatus::OK, list({ann, own}), 2, true},
        {"more than seven", true, RequestStatus::OK,
         list({row(1), row(2), row(3), row(4), row(5), row(6), row(7), own, row(9)}), 7, false},
        {"a row without its time", true, RequestStatus::OK,
         list({ann, R"({"position":2,"id":8,"name":"X","chips_left":1,"dice_drops":2})", own}), 1,
         false},
        {"a failed request", true, RequestStatus::ServerNotResponding, list({ann, own}), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.player->id = 5;
        GameController& gc = c.humanWins ? WinMatch() : LoseMatch();
        GameOverWndUIE* window = MatchWindows::Of(&gc)->resultWindow();
        ASSERT_NE(window, nullptr);
        ResponseData answer;
        answer.status = c.status;
        answer.result = 1;
        answer.data = c.data;
        // The answer is handed straight to the window, so the cases can vary status and data
        // without a server.
        window->OnBestResults(answer);
        EXPECT_EQ(window->rowsShown(), c.rows);
        // Rows past the expected count must be switched off as well, otherwise the template's
        // sample rows would pass for results. After a failed request that means all of them.
        for (int i = 1; i <= GameOverWndUIE::kBestRows; ++i)
            EXPECT_EQ(Child(window, "PlayerRow" + std::to_string(i))->activeSelf(), i <= c.rows)
                << i;
        if (c.rows > 0 && c.data.find("Ann") != std::string::npos) {
            EXPECT_EQ(TextIn(window, "PlayerRow1", "PlayerName"), "Ann") << "no JSON quotes";
        }
        platform::SceneObject* ownRow = Child(window, "PlayerRow2");
        EXPECT_EQ(KorviBehavior::GetChild("PlayerRowBgGreen", ownRow)->activeSelf(), c.marked);
        // The winner's panel loses its green in one case: the computer won and the player's own
        // row is highlighted in the table. A human win keeps it green even with a marked row.
        EXPECT_EQ(Child(window, "WinnerPanelBgGreen")->activeSelf(), c.humanWins || !c.marked);
        if (!c.marked) continue;
        // 95 s is 1 minute and 35 seconds; further down, 3700 s is 61 × 60 + 40 and shows as 61:40
        // rather than rolling over into hours.
        EXPECT_EQ(TextIn(window, "PlayerRow1", "PlayerTime"), "01:35");
        EXPECT_EQ(TextIn(window, "PlayerRow2", "PlayerNum"), "2");
        EXPECT_EQ(TextIn(window, "PlayerRow2", "PlayerName"),
                  "Vera <color=#F2D20B>Level 4</color>");
        EXPECT_EQ(TextIn(window, "PlayerRow2", "PlayerTime"), "61:40") << "the hour is kept";
        auto colour = [&](const char* label) {
            return KorviBehavior::GetChild(label, ownRow)
                ->GetComponent<platform::ui::Text>()
                ->color;
        };
        // The name keeps its own base colour, because the level beside it is coloured by markup
        // within the text; the other three labels take the highlight colour directly.
        EXPECT_EQ(colour("PlayerName"), Korvi::Utils::ColorHexToRGB("#F5F1E9"));
        for (const char* label : {"PlayerChips", "PlayerDices", "PlayerTime"})
            EXPECT_EQ(colour(label), Korvi::Utils::ColorHexToRGB("#F4DDB5")) << label;
    }
}

TEST_F(GameWindowsTest, AResultWindowWithoutThePlayersProfileRemovesItself) {
    s.Start(1);
    // Must exist before Open is called, so that the message is recorded.
    platform::log::Capture log;
    platform::SceneObject* o = s.world.Instantiate("GameOverWndUIE", s.world.Find("Canvas"));
    // The window is expected to destroy itself, after which the raw pointer is invalid; the
    // reference turns false instead and can still be tested.
    platform::ObjectRef<platform::SceneObject> ref(o);
    s.global->PlayerData.Reset();
    MatchOutcome outcome;
    outcome.winner = 1;
    outcome.results.game_type = 1;
    o->GetComponent<GameOverWndUIE>()->Open(outcome);
    // A destroyed object may stay around until the frame is over, so one frame runs before the
    // reference is checked.
    s.Frames(1);
    EXPECT_TRUE(log.Contains("No player data!"));
    EXPECT_FALSE(ref);
}

TEST_F(GameWindowsTest, TheResultWindowsButtonsLeaveOrStartANewMatch) {
    GameController& first = WinMatch();
    // From the tap on, the first controller may be gone, so the test asks this reference and takes
    // the new controller from the scene.
    platform::ObjectRef<GameController> ended(&first);
    Tap(MatchWindows::Of(&first)->resultWindow(), "RightButton");
    s.Frames(2);
    EXPECT_FALSE(ended) << "a new match replaced the scene";
    ASSERT_NE(s.gc(), nullptr);
    EXPECT_FALSE(s.gc()->gameOverShowed());

    GameController& second = WinMatch();
    Tap(MatchWindows::Of(&second)->resultWindow(), "LeftButton");
    EXPECT_TRUE(s.world.QuitRequested()) << "no main menu yet: leaving ends the run";
}

// The result window has no close button: Esc leaves it up; Enter presses its default, New game.
TEST_F(GameWindowsTest, TheResultWindowKeepsEscAndTakesEnterForANewMatch) {
    GameController& gc = WinMatch();
    platform::ObjectRef<GameController> ended(&gc);
    s.Seconds(0.5);
    // The checks at the top of the loop do double duty: on the second pass they prove that Esc
    // neither closed the result window nor opened the exit dialog. Enter comes last because it
    // replaces the scene, after which the old controller must not be touched.
    for (const platform::KeyCode key : {platform::keys::Escape, platform::keys::Enter}) {
        ASSERT_TRUE(ended);
        ASSERT_NE(MatchWindows::Of(&gc)->resultWindow(), nullptr);
        EXPECT_EQ(MatchWindows::Of(&gc)->exitDialog(), nullptr);
        s.world.input().InjectKeyDown(key);
        s.world.input().InjectKeyUp(key);
        s.Seconds(0.5);
    }
    EXPECT_FALSE(ended) << "a new match replaced the scene";
    ASSERT_NE(s.gc(), nullptr);
    EXPECT_FALSE(s.gc()->gameOverShowed());
}

TEST_F(GameWindowsTest, F1AndTheHelpControlOpenTheRulesOnceAndEscClosesThem) {
    GameController& gc = s.Start(1, SavedText(1, {{1, 24, 2}, {1, 13, 13}, {2, 12, 15}}));
    auto press = [&](platform::KeyCode key) {
        s.world.input().InjectKeyDown(key);
        s.world.input().InjectKeyUp(key);
        s.Seconds(0.6);
    };
    // A closed window can remain a child of the canvas while its destruction is pending, so those
    // are left out of the count. Counting, unlike Find, also reveals a second window of the same
    // name.
    auto rulesWindows = [&] {
        int n = 0;
        platform::SceneObject* canvas = s.world.Find("Canvas");
        for (std::size_t i = 0; i < canvas->ChildCount(); ++i)
            n += canvas->Child(i)->name() == "RulesWindowUIE" && !canvas->Child(i)->IsDestroying();
        return n;
    };
    press(platform::keys::F1);
    EXPECT_EQ(rulesWindows(), 1);
    EXPECT_NE(s.world.Find("Text2")->GetComponent<platform::ui::Text>()->text.find("head"),
              std::string::npos)
        << "the long game's rules";
    press(platform::keys::F1);
    EXPECT_EQ(rulesWindows(), 1) << "F1 again opens no second window";
    press(platform::keys::Escape);
    EXPECT_EQ(rulesWindows(), 0);
    EXPECT_EQ(MatchWindows::Of(&gc)->exitDialog(), nullptr) << "Esc closed the rules, not more";
    // Raises the help button's click directly, which tests that control's own way to the rules
    // apart from the F1 key.
    s.world.Find("RulesButton")->GetComponent<platform::ui::Button>()->onClick.Raise();
    s.Seconds(0.6);
    EXPECT_EQ(rulesWindows(), 1);
}

// A window wider or taller than the screen's layout shrinks until its close button is in sight
// and takes a tap, on 4:3 and portrait screens as on wide ones.
TEST(GameWindowsShape, TheRulesWindowsCloseButtonIsOnScreenAndClosesItAtEveryWindowShape) {
    const std::pair<int, int> sizes[] = {{800, 600}, {1280, 720}, {2560, 1080}, {720, 1280}};
    for (const auto& [w, h] : sizes) {
        // Every shape gets its own scene, and its size is set before the match starts so that the
        // screen is laid out for it from the beginning.
        GameScene s;
        platform::SeedRunRandom(5);
        s.SetNumber("autoroll_off", 1);
        s.world.screenWidth = w;
        s.world.screenHeight = h;
        s.Start(1, SavedText(1, {{1, 24, 2}, {1, 13, 13}, {2, 12, 15}}));
        s.world.input().InjectKeyDown(platform::keys::F1);
        s.world.input().InjectKeyUp(platform::keys::F1);
        s.Seconds(0.6);
        platform::SceneObject* rules = s.world.Find("RulesWindowUIE");
        ASSERT_NE(rules, nullptr) << w << "x" << h;
        const platform::SceneObject* close =
            rules->FindChild("WindowFrame")->FindChild("ButtonClose");
        auto* ui = platform::ui::UISystem::Find(s.world);
        // Filled with the first grid point whose raycast hits the close button itself; a button
        // outside the screen or covered by something else is not found.
        std::optional<glm::vec2> seen;
        // Probes every sixth pixel in both directions, at 800x600 up to 133 × 100 = 13,300 points.
        // Both loops end at the first hit. A button narrower than the step could fall between the
        // points.
        for (int y = 2; y < h && !seen; y += 6) {
            for (int x = 2; x < w && !seen; x += 6) {
                if (ui->Raycast({x, y}) == close) seen = glm::vec2(x, y);
            }
        }
        ASSERT_TRUE(seen) << w << "x" << h << ": the close button is off the screen";
        // The tap goes through pointer input at the point found, so it takes the route of a real
        // click and not the window's own methods.
        s.world.input().InjectPointerDown(*seen);
        s.world.input().InjectPointerUp(*seen);
        s.Seconds(0.6);
        EXPECT_EQ(s.world.Find("RulesWindowUIE"), nullptr) << w << "x" << h;
    }
}

struct RussianGameWindowsTest : GameWindowsTest {
    void SetUp() override {
        // Set before the base SetUp, which already runs the scene's first frame.
        s.language = Language::Russian;
        GameWindowsTest::SetUp();
    }
};

// The exit dialog's answers: its two buttons leave, its close button and Esc resume.
TEST_F(RussianGameWindowsTest, TheExitDialogAnswersAndItsDismissalResumesTheMatch) {
    // The trace prints these as numbers in this order, so a failure under 2 belongs to
    // ReplayRefused.
    enum class Answer { Exit, Replay, ReplayRefused, Continue, Enter, CloseButton, Escape };
    for (const Answer answer :
         {Answer::Exit, Answer::Replay, Answer::ReplayRefused, Answer::Continue, Answer::Enter,
          Answer::CloseButton, Answer::Escape}) {
        SCOPED_TRACE(static_cast<int>(answer));
        // Clears what the previous answer left behind; most answers keep their saved round, and
        // the check for exactly one row below counts on a clean table.
        for (const auto& row : s.metrics->GetTableData<MetricsTypes::SavedGames>())
            s.metrics->DeleteRowData<MetricsTypes::SavedGames>(row->id);
        GameController& gc = s.Start(1, SavedText(1, {{1, 8, 15}, {2, 17, 15}}));
        platform::ObjectRef<GameController> ref(&gc);
        ASSERT_EQ(s.SavedRows(1), 1);
        // Esc takes part twice in its case: here it opens the dialog and further down it closes
        // it. The other answers open the dialog through showMenu.
        if (answer == Answer::Escape) {
            s.world.input().InjectKeyDown(platform::keys::Escape);
            s.world.input().InjectKeyUp(platform::keys::Escape);
            s.Frames(1);
        } else {
            MatchWindows::Of(&gc)->showMenu();
        }
        DialogGameWindowUIE* dialog = MatchWindows::Of(&gc)->exitDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(gc.gamePaused());
        EXPECT_EQ(TextOf(Child(dialog, "Info")), "Вы хотите выйти из игры?");
        EXPECT_EQ(TextOf(Child(dialog, "LeftButtonText")), "Выйти");
        EXPECT_EQ(TextOf(Child(dialog, "RightButtonText")), "Заново");
        EXPECT_EQ(TextOf(Child(dialog, "MainButtonText")), "Продолжить");
        s.Seconds(0.5);
        // Tries a throw while the match is paused. The count must stay at 0, which also makes the
        // later count of 1 prove that throws resumed.
        gc.dropDicesButton(true);
        EXPECT_EQ(gc.diceDrops(), 0) << "no throw while the dialog is up";
        switch (answer) {
            case Answer::Exit:
                Tap(dialog, "LeftButton");
                // Quitting is a request that the world records: the loop carries on with the
                // remaining answers in the same scene.
                EXPECT_TRUE(s.world.QuitRequested());
                EXPECT_FALSE(gc.gamePaused());
                EXPECT_EQ(s.SavedRows(1), 1) << "the saved round stays";
                break;
            case Answer::Replay:
            case Answer::ReplayRefused: {
                // Replay asks first, over the dialog; the match is untouched until the yes.
                Tap(dialog, "RightButton");
                s.Seconds(0.5);
                auto* confirm = s.world.Find("ConfirmWndUIE")->GetComponent<ConfirmWndUIE>();
                ASSERT_NE(confirm, nullptr);
                EXPECT_EQ(TextOf(Child(confirm, "Question")),
                          "Начать заново? Текущая партия будет потеряна.");
                EXPECT_EQ(TextOf(Child(confirm, "ConfirmButtonText")), "Начать заново");
                EXPECT_EQ(TextOf(Child(confirm, "CancelButtonText")), "Отмена");
                EXPECT_EQ(s.SavedRows(1), 1);
                EXPECT_TRUE(ref);
                if (answer == Answer::ReplayRefused) {
                    // Enter means no: the dialog stays, the match held behind it.
                    s.world.input().InjectKeyDown(platform::keys::Enter);
                    s.world.input().InjectKeyUp(platform::keys::Enter);
                    s.Seconds(0.5);
                    EXPECT_EQ(s.world.Find("ConfirmWndUIE"), nullptr);
                    // The same dialog object must still be there, unanswered, and not a new one
                    // opened in its place.
                    EXPECT_EQ(MatchWindows::Of(&gc)->exitDialog(), dialog);
                    EXPECT_FALSE(dialog->answered());
                    EXPECT_TRUE(gc.gamePaused());
                    EXPECT_EQ(s.SavedRows(1), 1);
                    break;
                }
                Tap(confirm, "ConfirmButton");
                s.Frames(2);
                // Only the confirmed restart deletes the saved round; keeping it would let the
                // fresh match resume the old position.
                EXPECT_EQ(s.SavedRows(1), 0);
                EXPECT_FALSE(ref) << "a fresh match";
                ASSERT_NE(s.gc(), nullptr);
                EXPECT_FALSE(s.gc()->gamePaused());
                EXPECT_EQ(s.gc()->match().roundNumber, 1);
                break;
            }
            case Answer::Continue:
            case Answer::Enter:
                // The main button, also on Enter, goes back to the match.
                if (answer == Answer::Continue) {
                    Tap(dialog, "MainButton");
                } else {
                    s.world.input().InjectKeyDown(platform::keys::Enter);
                    s.world.input().InjectKeyUp(platform::keys::Enter);
                }
                s.Seconds(0.4);
                EXPECT_EQ(MatchWindows::Of(&gc)->exitDialog(), nullptr);
                EXPECT_FALSE(gc.gamePaused());
                EXPECT_EQ(s.SavedRows(1), 1);
                s.Throw(3, 4);
                EXPECT_EQ(gc.diceDrops(), 1) << "throws work again";
                break;
            case Answer::CloseButton:
            case Answer::Escape:
                if (answer == Answer::CloseButton) {
                    Tap(dialog, "ButtonClose");
                } else {
                    s.world.input().InjectKeyDown(platform::keys::Escape);
                    s.world.input().InjectKeyUp(platform::keys::Escape);
                }
                // Gives the dialog time to close before the checks; the match must be running
                // again by the throw that follows.
                s.Seconds(0.4);
                EXPECT_EQ(MatchWindows::Of(&gc)->exitDialog(), nullptr);
                EXPECT_FALSE(gc.gamePaused());
                s.Throw(3, 4);
                EXPECT_EQ(gc.diceDrops(), 1) << "throws work again";
                break;
        }
    }
}

TEST_F(GameWindowsTest, LeavingMidRoundResumesThePositionOfTheLastCompleteRound) {
    GameController& gc = s.Start(1, SavedText(1, {{1, 8, 15}, {2, 17, 15}}));
    s.Throw(1, 2);
    // The 1 takes a checker from 8 to 7 and the 2 another from 8 to 6, which completes white's
    // half of the round.
    s.Move(8, 7);
    s.Move(8, 6);
    // Fixes the computer's dice before the frames below let it take its turn.
    s.LoadDice(3, 4);
    // At most 900 frames, so a turn that never comes back ends in the failed check below and not
    // in an endless loop.
    for (int i = 0; i < 60 * 15 && gc.match().currentPlayer != 1; ++i)
        s.Frames(1);
    ASSERT_EQ(gc.match().currentPlayer, 1) << "the computer's turn ended the round";
    // Colour, point and whether the checker is in play, noted at the start of white's second turn.
    // The lists are compared in order, so the resumed match must also list its checkers in the
    // same sequence.
    std::vector<std::array<int32_t, 3>> saved;
    for (const ChipController* chip : gc.chips()) {
        const ChipData& c = gc.record(*chip);
        saved.push_back({c.color, c.chipPosition, c.in_game ? 1 : 0});
    }
    s.Throw(5, 6);
    // Uses the 5 and leaves the 6 unplayed, so the match is left in the middle of a round with a
    // board that differs from the noted one.
    s.Move(8, 3);
    MatchWindows::Of(&gc)->showMenu();
    s.Seconds(0.5);
    Tap(MatchWindows::Of(&gc)->exitDialog(), "LeftButton");
    ASSERT_TRUE(s.world.QuitRequested());

    // Started without a saved text, so the position can come only from what the first match
    // stored. The earlier controller must not be used from here on.
    GameController& again = s.Start(1);
    std::vector<std::array<int32_t, 3>> resumed;
    for (const ChipController* chip : again.chips()) {
        const ChipData& c = again.record(*chip);
        resumed.push_back({c.color, c.chipPosition, c.in_game ? 1 : 0});
    }
    // If the half-played turn had been stored, a white checker would stand on 3 and the lists
    // would differ.
    EXPECT_EQ(resumed, saved);
}

}  // namespace
}  // namespace singleplayer
