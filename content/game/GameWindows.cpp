#include "content/game/GameWindows.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>

#include "app/G.h"
#include "app/Global.h"
#include "app/Localized.h"
#include "content/ui/UiArt.h"
#include "content/ui/UiKit.h"
#include "data/LocalizationManager.h"
#include "engine/GameController.h"
#include "engine/MatchFiles.h"
#include "engine/MatchRecorder.h"
#include "matchscreen/DialogGameWindowUIE.h"
#include "matchscreen/GameOverWndUIE.h"
#include "matchscreen/ReplayScreen.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"
#include "screens/AnalysisWndUIE.h"
#include "ui/ButtonUIE.h"
#include "ui/ConfirmWndUIE.h"
#include "ui/WindowFactory.h"

namespace singleplayer {
namespace {

namespace kit = content::ui;
using platform::SceneObject;
using platform::World;
using platform::ui::Image;
using platform::ui::Text;
using platform::ui::TextAlignment;

// Fireworks that rise from under the caption, burst and fade, over and over: the image climbs
// and grows its light in the first part of each round and fades out in the rest. The window's
// pulse scales it meanwhile, which reads as the burst.
class RiseAndFade : public platform::Component {
public:
    float period = 1.8f;
    float rise = 150.0f;

protected:
    void OnUpdate() override {
        auto* rect = object().GetComponent<platform::ui::RectTransform>();
        auto* image = object().GetComponent<Image>();
        if (!rect || !image) return;
        const float t = std::fmod(static_cast<float>(world().time().time), period) / period;
        rect->SetAnchoredPosition({0.0f, -rise * 0.5f + rise * std::min(t / 0.45f, 1.0f)});
        image->color.a = t < 0.2f ? t / 0.2f : (t < 0.45f ? 1.0f : 1.0f - (t - 0.45f) / 0.55f);
    }
};

// A button whose label object carries the name the window's script looks up.
ButtonUIE* Button(World& world, SceneObject* parent, const char* name, const char* labelName,
                  const std::string& label, glm::vec2 pos, glm::vec2 size, kit::ButtonStyle style) {
    ButtonUIE* button = kit::MakeButton(world, parent, name, label, pos, size, style);
    button->object().FindChild("Label")->SetName(labelName);
    return button;
}

// A row of buttons centred at `y`, the shown ones side by side: a button hidden for one
// question leaves no gap.
SceneObject* ButtonRow(World& world, SceneObject* frame, float y, float width) {
    platform::ui::RectTransform* rect =
        kit::MakeRect(world, frame, "Buttons", {0.5f, 0.5f}, {0, y}, {width, 150});
    auto* row = rect->object().AddComponent<platform::ui::HorizontalLayoutGroup>();
    row->spacing = 50;
    row->childAlignment = platform::ui::ChildAlignment::MiddleCenter;
    row->childControlWidth = row->childControlHeight = false;
    return &rect->object();
}

SceneObject* BuildDialog(World& world, SceneObject* parent) {
    auto* window = kit::MakeWindow<DialogGameWindowUIE>(world, parent, "DialogGameWindowUIE",
                                                        {1660, 760}, Localized("menu", "Menu"));
    SceneObject* frame = kit::WindowFrameOf(window);
    kit::MakeLabel(world, frame, "Info", "", 64, {0, 60}, {1400, 280}, TextAlignment::Center);
    const glm::vec2 size{460, 150};
    SceneObject* row = ButtonRow(world, frame, -230, 1480);
    ButtonUIE* left = Button(world, row, "LeftButton", "LeftButtonText", "", {0, 0}, size,
                             kit::ButtonStyle::Wood);
    ButtonUIE* right = Button(world, row, "RightButton", "RightButtonText", "", {0, 0}, size,
                              kit::ButtonStyle::Wood);
    ButtonUIE* main =
        Button(world, row, "MainButton", "MainButtonText", Localized("continue", "Continue"),
               {0, 0}, size, kit::ButtonStyle::Felt);
    window->defaultButton = &main->object();
    platform::ObjectRef<DialogGameWindowUIE> ref(window);
    left->OnTap.Add([ref](ButtonUIE*) {
        if (ref) ref->OnLeftButtonPress();
    });
    right->OnTap.Add([ref](ButtonUIE*) {
        if (ref) ref->OnRightButtonPress();
    });
    main->OnTap.Add([ref](ButtonUIE*) {
        if (ref) ref->OnMainButtonPress();
    });
    return &window->object();
}

// The yes-or-no question before something is lost: no is the main button, on Enter.
SceneObject* BuildConfirm(World& world, SceneObject* parent) {
    auto* window = kit::MakeWindow<ConfirmWndUIE>(world, parent, "ConfirmWndUIE", {1300, 680}, "");
    SceneObject* frame = kit::WindowFrameOf(window);
    kit::MakeLabel(world, frame, "Question", "", 58, {0, 80}, {1120, 260}, TextAlignment::Center);
    const glm::vec2 size{480, 150};
    SceneObject* row = ButtonRow(world, frame, -190, 1100);
    ButtonUIE* confirm = Button(world, row, "ConfirmButton", "ConfirmButtonText", "", {0, 0}, size,
                                kit::ButtonStyle::Wood);
    ButtonUIE* cancel = Button(world, row, "CancelButton", "CancelButtonText",
                               Localized("cancel", "Cancel"), {0, 0}, size, kit::ButtonStyle::Felt);
    window->defaultButton = &cancel->object();
    platform::ObjectRef<ConfirmWndUIE> ref(window);
    confirm->OnTap.Add([ref](ButtonUIE*) {
        if (ref) ref->OnConfirmPress();
    });
    cancel->OnTap.Add([ref](ButtonUIE*) {
        if (ref) ref->OnCancelPress();
    });
    return &window->object();
}

// One row of the best-results table: its place, the name, checkers left, throws and time.
void BuildRow(World& world, SceneObject* table, int index, float y, float width) {
    const float h = 104;
    Image* bg = kit::MakeImage(world, table, "PlayerRow" + std::to_string(index), kit::RowSprite(),
                               {0, y}, {width, h});
    SceneObject* row = &bg->object();
    Image* green =
        kit::MakeImage(world, row, "PlayerRowBgGreen", kit::RowSprite(), {0, 0}, {width, h});
    green->color = kit::palette::Felt();
    green->object().SetActive(false);
    const glm::vec4 ink = kit::palette::Ink();
    kit::MakeLabel(world, row, "PlayerNum", std::to_string(index), 46, {-width / 2 + 70, 0},
                   {110, h}, TextAlignment::Center, ink);
    Text* name = kit::MakeLabel(world, row, "PlayerName", "-", 44, {-width / 2 + 130 + 220, 0},
                                {440, h}, TextAlignment::Left, ink);
    name->wordWrapping = false;
    name->minFontSize = 26.0f;
    kit::MakeLabel(world, row, "PlayerChips", "-", 44, {width / 2 - 430, 0}, {150, h},
                   TextAlignment::Center, ink);
    kit::MakeLabel(world, row, "PlayerDices", "-", 44, {width / 2 - 270, 0}, {150, h},
                   TextAlignment::Center, ink);
    kit::MakeLabel(world, row, "PlayerTime", "-", 44, {width / 2 - 105, 0}, {170, h},
                   TextAlignment::Center, ink);
    // Rows appear when the server's answer fills them.
    row->SetActive(false);
}

SceneObject* BuildGameOver(World& world, SceneObject* parent) {
    // Tall enough that the buttons stand inside the frame's border, under the table.
    const glm::vec2 frameSize{1860, 1360};
    auto* window = kit::MakeWindow<GameOverWndUIE>(world, parent, "GameOverWndUIE", frameSize,
                                                   Localized("game_over", "Game over"));
    SceneObject* frame = kit::WindowFrameOf(window);
    // Only the two buttons end the window: closed otherwise it would leave the finished board
    // with no way on.
    if (SceneObject* close = window->buttonClose.Get()) world.Destroy(close);
    window->buttonClose = nullptr;

    // The winner's panel.
    Image* panel =
        kit::MakeImage(world, frame, "WinnerPanel", kit::PanelSprite(), {-560, 20}, {600, 900});
    // Dark under the green, so the light caption reads when the green is hidden.
    panel->color = glm::vec4(0.36f, 0.23f, 0.14f, 1.0f);
    SceneObject* p = &panel->object();
    Image* green =
        kit::MakeImage(world, p, "WinnerPanelBgGreen", kit::PanelSprite(), {0, 0}, {600, 900});
    green->color = kit::palette::Felt();
    // The fireworks of a human win: over the panel's green, behind its caption and avatar.
    platform::ui::RectTransform* maskRect =
        kit::MakeRect(world, p, "FireWorksMask", {0.5f, 0.5f}, {0, 250}, {600, 400});
    SceneObject* mask = &maskRect->object();
    Image* maskImage = mask->AddComponent<Image>();
    maskImage->color = glm::vec4(1, 1, 1, 0.01f);
    maskImage->raycastTarget = false;
    mask->AddComponent<platform::ui::Mask>()->showMaskGraphic = false;
    Image* fireworks =
        kit::MakeImage(world, mask, "FireWorks", kit::FireworksSprite(), {0, 0}, {640, 320});
    fireworks->raycastTarget = false;
    fireworks->object().AddComponent<RiseAndFade>();
    mask->SetActive(false);
    // Above the crown, which sits on the avatar's frame.
    Text* caption =
        kit::MakeLabel(world, p, "WinnerCaption", Localized("winner", "Winner"), 54, {0, 398},
                       {540, 80}, TextAlignment::Center, kit::palette::Cream());
    caption->bold = true;
    caption->minFontSize = 40.0f;
    Image* disc = kit::MakeImage(world, p, "AvatarFrame", kit::DiscSprite(), {0, 60}, {400, 400});
    disc->color = kit::palette::Brass();
    Image* avatar = kit::MakeImage(world, p, "AvatarImage", kit::DiscSprite(), {0, 60}, {370, 370});
    avatar->preserveAspect = true;
    kit::MakeImage(world, p, "Crown", kit::CrownSprite(), {0, 268}, {240, 170});
    Image* badge =
        kit::MakeImage(world, p, "LevelBadge", kit::DiscSprite(), {150, -90}, {120, 120});
    badge->color = kit::palette::Brass();
    // Inside the disc: three digits come out smaller.
    Text* levelText = kit::MakeLabel(world, &badge->object(), "LevelText", "1", 54, {0, 0},
                                     {84, 120}, TextAlignment::Center, kit::palette::Ink());
    levelText->bold = true;
    levelText->minFontSize = 30.0f;
    Text* name = kit::MakeLabel(world, p, "WinnerName", "", 60, {0, -250}, {560, 110},
                                TextAlignment::Center, kit::palette::Cream());
    name->bold = true;
    name->wordWrapping = false;
    // A long nickname comes out smaller rather than past the panel.
    name->minFontSize = 26.0f;

    // The best results of the match's type.
    const float width = 1100;
    platform::ui::RectTransform* tableRect =
        kit::MakeRect(world, frame, "BestResults", {0.5f, 0.5f}, {330, 20}, {width, 960});
    SceneObject* table = &tableRect->object();
    kit::MakeLabel(world, table, "BestResultsTitle", Localized("best_results", "Best results"), 54,
                   {0, 430}, {width, 90}, TextAlignment::Center, kit::palette::Brass())
        ->bold = true;
    const glm::vec4 cream = kit::palette::Cream();
    kit::MakeLabel(world, table, "HeaderPlayer", Localized("column_player", "Player"), 38,
                   {-width / 2 + 130 + 220, 350}, {440, 70}, TextAlignment::Left, cream);
    // The number columns' titles, 160 apart: narrower than that, and smaller where a title
    // is long.
    const std::tuple<const char*, std::string, float> heads[] = {
        {"HeaderChips", Localized("column_chips_left", "Checkers left"), width / 2 - 430},
        {"HeaderDices", Localized("column_dices", "Throws"), width / 2 - 270},
        {"HeaderTime", Localized("column_time", "Time"), width / 2 - 105},
    };
    for (const auto& [name, text, x] : heads) {
        // Two lines where a title is long ("Checkers left").
        kit::MakeLabel(world, table, name, text, 30, {x, 350}, {148, 84}, TextAlignment::Center,
                       cream)
            ->minFontSize = 20.0f;
    }
    for (int i = 1; i <= GameOverWndUIE::kBestRows; ++i)
        BuildRow(world, table, i, 270.0f - float(i - 1) * 112.0f, width);

    ButtonUIE* left = kit::MakeButton(world, frame, "LeftButton", Localized("exit", "Exit"),
                                      {-730, -545}, {300, 150}, kit::ButtonStyle::Wood);
    ButtonUIE* right =
        kit::MakeButton(world, frame, "RightButton", Localized("new_game", "New game"), {670, -545},
                        {420, 150}, kit::ButtonStyle::Felt);
    // The match just played, between the two ways on: its replay, its analysis and its file.
    // Their actions need the match: the game scene connects them (ConnectResultActions).
    const std::tuple<const char*, std::string, float, float> actions[] = {
        {"ReplayButton", Localized("watch_replay", "Replay"), -420, 280},
        {"AnalyseButton", Localized("analyse", "Analyse"), -120, 280},
        {"SaveMatchButton", Localized("save_match", "Save match"), 240, 400},
    };
    for (const auto& [name, text, x, w] : actions)
        kit::MakeButton(world, frame, name, text, {x, -535}, {w, 110}, kit::ButtonStyle::Wood);
    kit::MakeLabel(world, frame, "SaveStatus", "", 26, {-40, -622}, {900, 40},
                   TextAlignment::Center, kit::palette::Cream())
        ->minFontSize = 18.0f;
    // Enter starts the next match, the way on the player most often takes.
    window->defaultButton = &right->object();
    platform::ObjectRef<GameOverWndUIE> ref(window);
    for (ButtonUIE* button : {left, right}) {
        button->OnTap.Add([ref](ButtonUIE* tapped) {
            if (ref) ref->OnButtonPress(&tapped->object());
        });
    }
    return &window->object();
}

}  // namespace

void ConnectResultActions(World& world, GameOverWndUIE& window, GameController& gc) {
    const platform::ObjectRef<GameController> match(&gc);
    const platform::ObjectRef<GameOverWndUIE> shown(&window);
    auto on = [&](const char* name, std::function<void(GameController&, GameOverWndUIE&)> act) {
        SceneObject* o = KorviBehavior::GetChild(name, &window.object());
        ButtonUIE* button = o ? o->GetComponent<ButtonUIE>() : nullptr;
        if (!button) return;
        button->OnTap.Add([match, shown, act = std::move(act)](ButtonUIE*) {
            if (match && shown && match->recorder()) act(*match, *shown);
        });
    };
    on("ReplayButton", [&world](GameController& g, GameOverWndUIE&) {
        ReplayScreen::Open(world, g.recorder()->record());
    });
    on("AnalyseButton", [&world](GameController& g, GameOverWndUIE&) {
        const int32_t row = g.recorder()->rowId();
        if (row <= 0) {
            platform::log::Line("Analysis: the match's record is not in the store");
            return;
        }
        if (auto* analysis = CreateWindowUnderCanvas<AnalysisWndUIE>(world, "AnalysisWndUIE")) {
            analysis->Open();
            analysis->ShowMatch(row);
        }
    });
    on("SaveMatchButton", [&world](GameController& g, GameOverWndUIE& w) {
        const auto* device = world.GetService<platform::device::Device>();
        std::filesystem::path file;
        const std::string problem = device ? matchfiles::SaveInDataFolder(
                                                 device->DataFolder(), g.recorder()->record(), file)
                                           : "no data folder";
        platform::log::Line(problem.empty() ? "Match saved to " + file.string() : problem);
        SceneObject* status = KorviBehavior::GetChild("SaveStatus", &w.object());
        if (auto* label = status ? status->GetComponent<Text>() : nullptr) {
            label->text = problem.empty()
                              ? Filled(Localized("saved_to", "Saved to @@"), {file.string()})
                              : Filled(Localized("save_failed", "Not saved: @@"), {problem});
        }
    });
}

void RegisterGameWindows(World& world) {
    world.RegisterTemplate("DialogGameWindowUIE", BuildDialog);
    world.RegisterTemplate("ConfirmWndUIE", BuildConfirm);
    world.RegisterTemplate("GameOverWndUIE", BuildGameOver);
}

}  // namespace singleplayer
