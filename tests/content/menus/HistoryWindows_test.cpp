// The past matches and the analysis of one, as the player opens them from the main menu.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "engine/MatchRecorder.h"
#include "engine/TrainedOpponent.h"
#include "engine/rules/MoveJudge.h"
#include "engine/rules/PositionText.h"
#include "matchscreen/ReplayScreen.h"
#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/AnalysisWndUIE.h"
#include "screens/MatchHistoryWndUIE.h"
#include "tests/content/menus/MenuScene.h"
#include "tests/engine/rules/PlayedMatch.h"
#include "ui/WindowFactory.h"

namespace {

using menus::testing::MenuScene;

std::string TextOf(platform::SceneObject* root, const std::string& name) {
    for (const platform::ui::Text* t : root->GetComponentsInChildren<platform::ui::Text>(true)) {
        if (t->object().name() == name) return t->text;
    }
    return "";
}

ReplayScreen* ReplayOf(platform::World& world) {
    platform::SceneObject* o = world.Find(ReplayScreen::kSceneName);
    return o ? o->GetComponent<ReplayScreen>() : nullptr;
}

// A tap on the button's middle, as a person makes it, and the frames the replay takes to open.
void TapButton(MenuScene& s, const std::string& name) {
    platform::SceneObject* button = s.Find(name);
    ASSERT_NE(button, nullptr) << name;
    auto* rt = button->GetComponent<platform::ui::RectTransform>();
    const platform::ui::Rect r = rt->rect();
    const glm::vec3 middle = button->TransformPoint({r.x + r.width / 2, r.y + r.height / 2, 0});
    s.world.input().InjectTap({middle.x, s.world.screenHeight - middle.y});
    s.Seconds(0.5);
}

TEST(HistoryWindows, AnAnalysisRunsBesideTheFramesIsShownAndIsKeptWithTheMatch) {
    MenuScene s;
    s.world.SetService(std::make_shared<platform::device::Device>(s.dir));
    s.Open();
    s.Frames(5);
    rules::testing::PlayedMatch played;
    rules::testing::playMatch(41, 1, played);
    played.record.startedAt = "2027-01-02 10:00";
    MatchRecorder::Write(*s.metrics, "analysed", played.record, played.record.winner);

    auto* history = CreateWindowUnderCanvas<MatchHistoryWndUIE>(s.world, "MatchHistoryWndUIE");
    ASSERT_NE(history, nullptr);
    history->Open();
    s.Seconds(1.0);
    EXPECT_NE(TextOf(&history->object(), "Row1Match").find("2027-01-02 10:00"), std::string::npos);

    // Save writes into the data folder's own "matches" folder.
    history->Save(0);
    s.Frames(2);
    const auto* device = s.world.GetService<platform::device::Device>();
    ASSERT_NE(device, nullptr);
    const std::filesystem::path matches = device->DataFolder() / "matches";
    ASSERT_TRUE(std::filesystem::is_directory(matches));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(matches),
                            std::filesystem::directory_iterator()),
              1);

    history->Analyse(0);
    platform::SceneObject* window = s.Find("AnalysisWndUIE");
    ASSERT_NE(window, nullptr);
    auto* analysis = window->GetComponent<AnalysisWndUIE>();
    ASSERT_TRUE(analysis->rating());
    // Frames go on while it rates (the thread's pace is the machine's, so the bound is the wall
    // clock's, and generous); the bar grows to its end.
    float last = 0.0f;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (analysis->rating() && std::chrono::steady_clock::now() < deadline) {
        EXPECT_GE(analysis->progress(), last);
        last = analysis->progress();
        s.Frames(1);
    }
    ASSERT_FALSE(analysis->rating());
    const auto expected = rules::analyseMatch(played.record, *BestJudge(1), 1);
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f", expected.errorRate[0]);
    EXPECT_NE(TextOf(window, "ErrorRateText").find(rate), std::string::npos)
        << TextOf(window, "ErrorRateText");
    EXPECT_FALSE(TextOf(window, "Worst1").empty());
    s.Frames(2);
    const auto rows = s.metrics->GetTableData<MetricsTypes::MatchRecords>();
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_TRUE(rows[0]->analysis);
    const auto kept = rules::parseAnalysisText(*rows[0]->analysis);
    ASSERT_TRUE(kept);
    EXPECT_NEAR(kept->errorRate[0], expected.errorRate[0], 0.05);

    // A worst decision opens the replay at its throw, over the window, which is there again
    // after it.
    const auto worst = kept->Worst(1);
    ASSERT_FALSE(worst.empty());
    ASSERT_TRUE(s.Find("Worst1ReplayButton"));
    TapButton(s, "Worst1ReplayButton");
    ReplayScreen* replay = ReplayOf(s.world);
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(replay->cursor()->frame().turn, worst[0].turn);
    EXPECT_EQ(replay->cursor()->frame().movesMade, 0u);
    EXPECT_FALSE(window->activeInHierarchy());
    replay->Back();
    s.Frames(2);
    EXPECT_EQ(ReplayOf(s.world), nullptr);
    EXPECT_TRUE(window->activeInHierarchy());
    s.world.Destroy(window);
    s.Frames(2);

    // A row's Replay opens its match at the start; the list is there again after it.
    TapButton(s, "Row1ReplayButton");
    replay = ReplayOf(s.world);
    ASSERT_NE(replay, nullptr);
    EXPECT_TRUE(replay->cursor()->frame().start);
    EXPECT_EQ(replay->positionText->text, played.record.start);
    replay->End();
    EXPECT_EQ(replay->positionText->text, rules::positionText(played.match.state));
    replay->Back();
    s.Frames(2);
    EXPECT_TRUE(history->object().activeInHierarchy());

    // Closed while it rates, the window stops its thread and waits for it.
    history->Analyse(0);
    s.world.Destroy(s.Find("AnalysisWndUIE"));
    s.Frames(2);
}

}  // namespace
