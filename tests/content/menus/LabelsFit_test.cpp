// Every label of the menu, its windows and the game screen, in every offered language and at a
// small, a wide and two portrait windows: its text as the toolkit lays it out lies inside its
// rectangle with no word cut, and does not run into the buttons, arrows, switches or other texts
// beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Global.h"
#include "app/Settings.h"
#include "app/Variables.h"
#include "content/game/RulesWindow.h"
#include "content/game/SinglePlayerScene.h"
#include "content/shell/ShellScenes.h"
#include "data/DataManager.h"
#include "data/GameStores.h"
#include "data/Language.h"
#include "data/LocalizationManager.h"
#include "data/MetricsTypes.h"
#include "engine/MatchRecorder.h"
#include "engine/rules/MoveJudge.h"
#include "matchscreen/ReplayScreen.h"
#include "platform/core/Paths.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "profile/PlayerData.h"
#include "screens/DRAFT.h"
#include "screens/MatchHistoryWndUIE.h"
#include "tests/content/menus/MenuScene.h"
#include "tests/engine/rules/PlayedMatch.h"
#include "ui/WindowFactory.h"

namespace {

using menus::testing::MenuScene;
using platform::SceneObject;
using platform::ui::Rect;
using platform::ui::Text;

std::string PathOf(const SceneObject& o) {
    return o.parent() ? PathOf(*o.parent()) + "/" + o.name() : o.name();
}

// A box of an object's local space in world space (scales and moves of the parents applied).
Rect InWorld(const SceneObject& o, const Rect& r) {
    const glm::vec3 a = o.TransformPoint({r.x, r.y, 0.0f});
    const glm::vec3 b = o.TransformPoint({r.x + r.width, r.y + r.height, 0.0f});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Boxes side by side need a few layout units between them to read apart; lines above one
// another have their leading already. `unit` is a layout unit in world space.
bool TooClose(const Rect& a, const Rect& b, float unit) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > -6.0f * unit && h > unit;
}

glm::vec2 Middle(const Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

bool Holds(const Rect& r, glm::vec2 p) {
    return p.x > r.x && p.x < r.x + r.width && p.y > r.y && p.y < r.y + r.height;
}

class Labels {
public:
    Labels(MenuScene& scene, std::string where) : s_(scene), where_(std::move(where)) {}

    // Every label under `root`; inactive ones too (they are shown at other moments), but only
    // shown ones against their neighbours.
    void Check(SceneObject* root, const std::string& screen) {
        ASSERT_TRUE(root) << where_ << " " << screen;
        for (Text* text : root->GetComponentsInChildren<Text>(true)) {
            if (text->text.empty()) continue;
            const std::optional<Rect> box = TextBox(*text);
            if (!box) continue;
            if (!text->object().activeInHierarchy() || !text->enabled()) continue;
            const float unit =
                text->object().GetComponentInParent<platform::ui::Canvas>()->scaleFactor();
            const Rect ownRect = InWorld(
                text->object(), text->object().GetComponent<platform::ui::RectTransform>()->rect());
            // On a button, band or panel the text keeps off the edges its backdrop draws.
            SceneObject* parent = text->object().parent();
            auto* parentRect = parent->GetComponent<platform::ui::RectTransform>();
            if (parent->GetComponent<platform::ui::Image>() && parentRect) {
                const Rect inside = InWorld(*parent, parentRect->rect());
                const float margin = 12.0f * unit;
                EXPECT_TRUE(box->x >= inside.x + margin &&
                            box->x + box->width <= inside.x + inside.width - margin)
                    << where_ << " " << screen << ": \"" << text->text << "\" ("
                    << PathOf(text->object()) << ") touches the edge of " << parent->name();
            }
            for (std::size_t i = 0; i < text->object().parent()->ChildCount(); ++i) {
                SceneObject* other = text->object().parent()->Child(i);
                if (other == &text->object() || !other->activeInHierarchy()) continue;
                std::optional<Rect> otherBox;
                auto* label = other->GetComponent<Text>();
                if (label && label->enabled() && !label->text.empty()) {
                    otherBox = TextBox(*label, false);
                } else if (auto* rt = other->GetComponent<platform::ui::RectTransform>()) {
                    // A control, or a picture placed beside the label rather than under or
                    // over it: neither holds the other's middle.
                    const Rect r = InWorld(*other, rt->rect());
                    auto* image = other->GetComponent<platform::ui::Image>();
                    const bool seen = image && image->color.a > 0.05f;
                    const bool beside =
                        seen && !Holds(r, Middle(ownRect)) && !Holds(ownRect, Middle(r));
                    if (other->GetComponent<platform::ui::Button>() || beside) otherBox = r;
                    // A picture drawn after the label hides what it covers.
                    const bool later = i > text->object().SiblingIndex();
                    EXPECT_FALSE(seen && later && image->color.a > 0.9f &&
                                 platform::ui::Intersect(*box, r).width > unit &&
                                 platform::ui::Intersect(*box, r).height > unit)
                        << where_ << " " << screen << ": \"" << text->text << "\" ("
                        << PathOf(text->object()) << ") is covered by " << other->name();
                }
                EXPECT_FALSE(otherBox && TooClose(*box, *otherBox, unit))
                    << where_ << " " << screen << ": \"" << text->text << "\" ("
                    << PathOf(text->object()) << ") runs into " << other->name();
            }
        }
    }

private:
    // The text's box in world space; with `check`, a failure when it leaves its rectangle.
    std::optional<Rect> TextBox(Text& text, bool check = true) {
        auto* rt = text.object().GetComponent<platform::ui::RectTransform>();
        auto* canvas = text.object().GetComponentInParent<platform::ui::Canvas>();
        auto* ui = platform::ui::UISystem::Find(s_.world);
        if (!rt || !canvas || !ui) return std::nullopt;
        const Rect rect = rt->rect();
        const Text::Layout& layout = text.LayoutIn(ui->fonts(), canvas->scaleFactor(), rect.size());
        const glm::vec2 used = layout.Size();
        const float slack = 1.0f / layout.canvasScale;
        if (check) {
            EXPECT_TRUE(!layout.wordCut && used.x <= rect.width + slack &&
                        used.y <= rect.height + slack)
                << where_ << ": \"" << text.text << "\" (" << PathOf(text.object()) << ") takes "
                << used.x << " × " << used.y << " of " << rect.width << " × " << rect.height
                << (layout.wordCut ? ", a word cut" : "") << " at "
                << static_cast<float>(layout.pixelSize) / layout.canvasScale;
            // A button's name reads on one line, smaller where it must be, as every other
            // button's does (the variant buttons' descriptions and the rating panel's text are
            // not names).
            const SceneObject* parent = text.object().parent();
            EXPECT_FALSE(parent && parent->GetComponent<platform::ui::Button>() &&
                         text.object().name() == "Label" && layout.lines.size() > 1)
                << where_ << ": \"" << text.text << "\" (" << PathOf(text.object()) << ") takes "
                << layout.lines.size() << " lines";
        }
        return InWorld(text.object(), text.TextRect(layout, rect));
    }

    MenuScene& s_;
    std::string where_;
};

struct Window {
    const char* name;
    std::int32_t mode;
};

void OpenAndCheck(MenuScene& s, Labels& labels, DRAFT& opener, const Window& w) {
    opener.OpenWindow(w.name, w.mode);
    // Open, with its slide and the about window's credits grown to their size.
    s.Seconds(2.5);
    SceneObject* window = s.Find(w.name);
    // The frame on the screen, or its labels and close button are cut.
    if (SceneObject* frame = window ? window->FindChild("WindowFrame") : nullptr) {
        const Rect r = InWorld(*frame, frame->GetComponent<platform::ui::RectTransform>()->rect());
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= s.world.screenWidth &&
                    r.y + r.height <= s.world.screenHeight)
            << w.name << " at " << s.world.screenWidth << "×" << s.world.screenHeight << ": " << r.x
            << ", " << r.y << ", " << r.width << " × " << r.height;
        // Its buttons stand on the frame's wood with at least the brass rim's width (17 units)
        // of wood again between them and the rim; the close button alone stands out of the
        // corner.
        const float unit =
            r.width / frame->GetComponent<platform::ui::RectTransform>()->rect().width;
        const float keep = 2.0f * 17.0f * unit;
        const Rect wood{r.x + keep, r.y + keep, r.width - 2.0f * keep, r.height - 2.0f * keep};
        for (auto* button : frame->GetComponentsInChildren<platform::ui::Button>()) {
            SceneObject& b = button->object();
            if (b.name() == "ButtonClose") continue;
            const Rect at = InWorld(b, b.GetComponent<platform::ui::RectTransform>()->rect());
            EXPECT_TRUE(at.x >= wood.x && at.y >= wood.y &&
                        at.x + at.width <= wood.x + wood.width &&
                        at.y + at.height <= wood.y + wood.height)
                << w.name << " at " << s.world.screenWidth << "×" << s.world.screenHeight << ": "
                << PathOf(b) << " reaches the frame's rim";
        }
    }
    labels.Check(window, w.name);
    if (window) s.world.Destroy(window);
    s.Frames(2);
}

// The past matches with a full page of rows, and an analysis with its longest lines.
void CheckHistoryWindows(MenuScene& s, Labels& labels) {
    rules::MatchRecord record;
    record.startedAt = "2027-12-31 23:59";
    for (int i = 0; i < MatchHistoryWndUIE::kRows + 1; ++i) {
        record.gameType = 1 + i % 2;
        record.opponent = i % 3 == 0 ? "strong" : "standard";
        record.turns.resize(static_cast<std::size_t>(100 + i));
        MatchRecorder::Write(*s.metrics, "labels " + std::to_string(i), record, i % 4);
    }
    rules::MatchAnalysis analysis;
    analysis.counted = {40, 0};
    analysis.errorRate = {123.4, 0.0};
    for (int i = 0; i < 5; ++i)
        analysis.decisions.push_back({static_cast<std::size_t>(100 + i), 1, 999.9,
                                      "25/22* 22/18* 18/14* 14/10*", "25/21* 21/17* 17/13* 13/9*"});
    const auto rows = s.metrics->GetTableData<MetricsTypes::MatchRecords>();
    rows.back()->analysis = rules::analysisText(analysis);
    s.metrics->UpdateRowData(rows.back());

    auto* history = CreateWindowUnderCanvas<MatchHistoryWndUIE>(s.world, "MatchHistoryWndUIE");
    ASSERT_NE(history, nullptr);
    history->Open();
    s.Seconds(1.0);
    history->Save(0);
    s.Frames(2);
    history->Analyse(0);
    s.Seconds(1.0);
    SceneObject* analysisWindow = s.Find("AnalysisWndUIE");
    ASSERT_NE(analysisWindow, nullptr);
    std::string rate;
    for (const Text* t : analysisWindow->GetComponentsInChildren<Text>(true)) {
        if (t->object().name() == "ErrorRateText") rate = t->text;
    }
    EXPECT_NE(rate.find("123.4"), std::string::npos) << "the stored analysis is shown";
    labels.Check(analysisWindow, "AnalysisWndUIE");
    s.world.Destroy(analysisWindow);
    s.Frames(2);
    labels.Check(&history->object(), "MatchHistoryWndUIE");
    s.world.Destroy(&history->object());
    s.Frames(2);
}

// The replay of a match over the menu, at its start, at a throw of each side and at its end,
// with the throw, the move in notation and the position text at their longest there.
void CheckReplay(MenuScene& s, Labels& labels) {
    rules::testing::PlayedMatch played;
    rules::testing::playMatch(3, 1, played);
    ASSERT_TRUE(ReplayScreen::Open(s.world, played.record));
    s.Frames(3);
    SceneObject* hud = s.Find("ReplayHUD");
    ASSERT_NE(hud, nullptr);
    auto* replay = s.Find(ReplayScreen::kSceneName)->GetComponent<ReplayScreen>();
    labels.Check(hud, "replay at the start");
    replay->NextTurn();
    replay->NextTurn();
    labels.Check(hud, "replay at a throw");
    replay->NextTurn();
    replay->Next();
    labels.Check(hud, "replay after a move");
    replay->End();
    labels.Check(hud, "replay at the end");
    replay->Back();
    s.Frames(3);
}

// One screen size each, so that the sizes are checked side by side.
class LabelsFit : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(LabelsFit, EveryScreenInEveryLanguage) {
    const std::vector<Language> offered =
        shell::ShippedLanguages(platform::paths::ShippedDataDir());
    ASSERT_GT(offered.size(), 2u) << "the shipped texts offer their languages";
    {
        const auto [width, height] = GetParam();
        std::int32_t level = width % 5;
        for (Language language : offered) {
            const std::string where = std::string(LanguageName(language)) + " at " +
                                      std::to_string(width) + "×" + std::to_string(height);
            MenuScene s;
            s.world.screenWidth = width;
            s.world.screenHeight = height;
            s.l10n->supportedLanguages = offered;
            s.language = language;
            // What the award and the result windows show.
            s.settings->chestAwardsProps = {0.5f};
            s.Open();
            s.Frames(10);
            // The settings show a level of the opponent: a different one per language and size,
            // so that every level's text is measured in many languages at every size.
            level = level % 5 + 1;
            s.metrics->SetVariable("opponent_level", level);
            Labels labels(s, where);
            labels.Check(s.Find("Canvas"), "main menu");
            auto* opener = s.world.CreateObject("Opener")->AddComponent<DRAFT>();
            for (const Window& w : {Window{"SettingsWindowUIE", 0}, Window{"ChipsWindowUIE", 0},
                                    Window{"AboutWindowUIE", 0}, Window{"DiceStatsWindowUIE", 0},
                                    Window{"NewLevelWndUIE", 0}, Window{"AwardWindowUIE", 0},
                                    Window{"RatingsWndUIE", 0}, Window{"ChangeNickWndUIE", 0},
                                    Window{"TaskWindowUIE", 0}, Window{"DialogGameWindowUIE", 1}})
                OpenAndCheck(s, labels, *opener, w);
            CheckHistoryWindows(s, labels);
            CheckReplay(s, labels);

            s.variables->CurrentGameType = 1;
            s.world.LoadScene(singleplayer::kSceneName);
            s.Frames(30);
            labels.Check(s.Find("GameHUD"), "game");
            opener = s.world.CreateObject("Opener")->AddComponent<DRAFT>();
            for (const Window& w :
                 {Window{"DialogGameWindowUIE", 0}, Window{"GameOverWndUIE", 1},
                  Window{"GameOverWndUIE", 0}, Window{singleplayer::kRulesWindow, 0}})
                OpenAndCheck(s, labels, *opener, w);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, LabelsFit,
                         ::testing::Values(std::pair{800, 600}, std::pair{1280, 720},
                                           std::pair{720, 1280}, std::pair{600, 800}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
