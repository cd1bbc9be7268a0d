// The match screen's controls: roll, menu, undo, done and the rules, each with its key.

#include "app/Localized.h"
#include "content/game/Hint.h"
#include "content/game/RulesWindow.h"
#include "content/game/SceneParts.h"
#include "content/ui/UiArt.h"
#include "engine/GameController.h"
#include "matchscreen/MatchControls.h"
#include "matchscreen/MatchStatus.h"
#include "matchscreen/MatchWindows.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace singleplayer::parts {

using namespace platform;

namespace {

// A control's name with its keyboard key after it, both in the interface language: keys are
// named differently from one language to the next (Leertaste, Espace, Strg+Z).
std::string WithKey(const std::string& action, const std::string& key) {
    // The action always comes first and the key follows in brackets: "Roll" and "Space" give "Roll
    // (Space)". Both words arrive already translated.
    return action + " (" + key + ")";
}

}  // namespace

// Builds the column of controls down the right edge of the HUD and wires them to the match.
// Measured from the top, menu takes 40 to 160, roll 190 to 310, undo 340 to 450, done 480 to 600
// and hint 620 to 730, so making one taller means moving those below it. The HUD object must exist
// already, with its MatchStatus on it.
void BuildControls(World& world, SceneObject* root, const Hud& hud, GameController& gc,
                   MatchWindows& windows) {
    SceneObject* hudObject = hud.hudObject;
    // Under the menu control, clear of the board at every window shape.
    SceneObject* roll = UiBox(world, "RollButton", hudObject, {1.0f, 1.0f}, {1.0f, 1.0f},
                              {-40.0f, -190.0f}, {360.0f, 120.0f});
    roll->AddComponent<ui::Image>()->color = {0.55f, 0.16f, 0.10f, 0.92f};
    auto* button = roll->AddComponent<ui::Button>();
    // The label is 324 wide in a control of 360, which leaves 18 free on either side. Long words
    // may shrink the type from 40 down to 22.
    Label(world, "RollText", roll,
          WithKey(Localized("roll", "Roll"), Localized("key_space", "Space")), {0.5f, 0.5f},
          {0.0f, 0.0f}, {324.0f, 116.0f}, 40.0f)
        ->minFontSize = 22.0f;
    // The click handlers below each keep a copy of this reference and test it before use, so a
    // press after the controller is gone does nothing.
    const platform::ObjectRef<GameController> controller(&gc);
    button->onClick.Add([controller] {
        if (controller) controller->dropDicesButton(true);
    });

    SceneObject* menu = UiBox(world, "MenuButton", hudObject, {1.0f, 1.0f}, {1.0f, 1.0f},
                              {-40.0f, -40.0f}, {360.0f, 120.0f});
    menu->AddComponent<ui::Image>()->color = {0.05f, 0.04f, 0.03f, 0.75f};
    Label(world, "MenuText", menu,
          WithKey(Localized("menu", "Menu"), Localized("key_escape", "Esc")), {0.5f, 0.5f},
          {0.0f, 0.0f}, {324.0f, 116.0f}, 40.0f)
        ->minFontSize = 22.0f;
    menu->AddComponent<ui::Button>()->onClick.Add(
        [ref = platform::ObjectRef<MatchWindows>(&windows)] {
            if (ref) ref->showMenu();
        });
    // Undo (also Ctrl+Z) and Done (also Enter), under the roll control.
    SceneObject* undo = UiBox(world, "UndoButton", hudObject, {1.0f, 1.0f}, {1.0f, 1.0f},
                              {-40.0f, -340.0f}, {360.0f, 110.0f});
    undo->AddComponent<ui::Image>()->color = {0.05f, 0.04f, 0.03f, 0.75f};
    Label(world, "UndoText", undo,
          WithKey(Localized("undo", "Undo"), Localized("key_undo", "Ctrl+Z")), {0.5f, 0.5f},
          {0.0f, 0.0f}, {324.0f, 106.0f}, 36.0f)
        ->minFontSize = 22.0f;
    auto* undoButton = undo->AddComponent<ui::Button>();
    undoButton->onClick.Add([controller] {
        if (controller) controller->UndoMove();
    });
    // Hidden from the start, as is Done below: while the scene is being built there is no move to
    // take back and no turn to confirm.
    undo->SetActive(false);
    SceneObject* done = UiBox(world, "DoneButton", hudObject, {1.0f, 1.0f}, {1.0f, 1.0f},
                              {-40.0f, -480.0f}, {360.0f, 120.0f});
    done->AddComponent<ui::Image>()->color = {0.18f, 0.49f, 0.31f, 0.95f};
    Label(world, "DoneText", done,
          WithKey(Localized("done", "Done"), Localized("key_enter", "Enter")), {0.5f, 0.5f},
          {0.0f, 0.0f}, {324.0f, 116.0f}, 40.0f)
        ->minFontSize = 22.0f;
    done->AddComponent<ui::Button>()->onClick.Add([controller] {
        if (controller) controller->ConfirmTurnEnd();
    });
    // Each control's name and key on one line, smaller where a language's words are long.
    for (SceneObject* control : {roll, menu, undo, done}) {
        // Child(0) is the label because it is the first object made under each control. An icon
        // added ahead of it would be found instead, and the label would go on wrapping.
        if (auto* text = control->Child(0)->GetComponent<ui::Text>()) text->wordWrapping = false;
    }
    done->SetActive(false);

    // The rules, beside the menu control (also F1).
    SceneObject* help = UiBox(world, "RulesButton", hudObject, {1.0f, 1.0f}, {1.0f, 1.0f},
                              {-360.0f, -40.0f}, {120.0f, 120.0f});
    help->AddComponent<ui::Image>()->color = {0.05f, 0.04f, 0.03f, 0.75f};
    Label(world, "RulesText", help, "?", {0.5f, 0.5f}, {0.0f, 0.0f}, {120.0f, 120.0f}, 60.0f)
        ->bold = true;
    // The world is captured by plain reference with no test, so it has to outlive this button.
    help->AddComponent<ui::Button>()->onClick.Add([&world] { OpenRules(world); });

    // The hint (also H): markers in a colour of their own over the points of the best play.
    SceneObject* hintMarkers = world.CreateObject("HintMarkers", hudObject);
    // Stretched over the whole HUD, so the markers' positions are measured from a corner of the
    // HUD and not from a small box.
    hintMarkers->AddComponent<ui::RectTransform>()->Stretch();
    auto* hint = hudObject->AddComponent<Hint>();
    hint->controller = &gc;
    // Looked up once, here: a MatchStatus added to the HUD object later would not reach the hint.
    hint->status = hudObject->GetComponent<MatchStatus>();
    for (int i = 1; i <= 8; ++i) {
        SceneObject* o = UiBox(world, "HintMarker" + std::to_string(i), hintMarkers, {0.0f, 0.0f},
                               {0.5f, 0.5f}, {0.0f, 0.0f}, {84.0f, 84.0f});
        auto* disc = o->AddComponent<ui::Image>();
        disc->sprite = content::ui::DiscSprite();
        disc->color = {0.20f, 0.85f, 0.95f, 0.70f};
        // The discs lie over the points the player has to tap, so they must let the pointer
        // through to the board.
        disc->raycastTarget = false;
        // Names count from 1 but the list from 0: "HintMarker1" is markers[0] and "HintMarker8" is
        // markers[7].
        hint->markers.push_back(o->GetComponent<ui::RectTransform>());
    }
    SceneObject* hintObject = UiBox(world, "HintButton", hudObject, {1.0f, 1.0f}, {1.0f, 1.0f},
                                    {-40.0f, -620.0f}, {300.0f, 110.0f});
    hintObject->AddComponent<ui::Image>()->color = {0.05f, 0.04f, 0.03f, 0.75f};
    Label(world, "HintText", hintObject,
          WithKey(Localized("hint", "Hint"), Localized("key_hint", "H")), {0.5f, 0.5f},
          {0.0f, 0.0f}, {264.0f, 106.0f}, 36.0f)
        ->minFontSize = 28.0f;
    hintObject->AddComponent<ui::Button>()->onClick.Add([ref = platform::ObjectRef<Hint>(hint)] {
        if (ref) ref->Show();
    });
    hint->button = hintObject;

    auto* arrange = hudObject->AddComponent<HudArrange>();
    arrange->statusBand = hud.statusBand;
    arrange->statusText = hud.statusText;
    arrange->rulesButton = help->GetComponent<ui::RectTransform>();
    arrange->hintButton = hintObject->GetComponent<ui::RectTransform>();
    auto* controls = root->AddComponent<MatchControls>();
    controls->controller = controller;
    controls->windows = &windows;
    controls->rollButton = button;
    controls->undoButton = undoButton;
    // Done is handed over as the whole object, roll and undo as their Button components.
    controls->doneButton = done;
    // The same call as the "?" button makes, so both ways in open the same rules.
    controls->openRules = [&world] { OpenRules(world); };
}

}  // namespace singleplayer::parts
