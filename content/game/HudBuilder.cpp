// The head-up display: the dice and pips panels, the status line and the stack counts.

#include "app/Localized.h"
#include "content/game/SceneParts.h"
#include "content/ui/UiArt.h"
#include "content/ui/UiKit.h"
#include "engine/GameController.h"
#include "matchscreen/GameHUD.h"
#include "matchscreen/MatchStatus.h"
#include "matchscreen/PointNumbers.h"
#include "matchscreen/StackCounts.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace singleplayer::parts {

using namespace platform;

// Creates the object and places it in one step; it carries nothing but the rectangle, so callers
// add the Image or Text themselves. Anchor and pivot are fractions with y pointing up: {0, 1} for
// both with position {40, -40} puts the box's top left corner 40 in from the parent's left edge
// and 40 below its top.
SceneObject* UiBox(World& world, const std::string& name, SceneObject* parent, glm::vec2 anchor,
                   glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    SceneObject* o = world.CreateObject(name, parent);
    o->AddComponent<ui::RectTransform>()->Place(anchor, pivot, position, size);
    return o;
}

// The pivot is fixed at the centre, so `position` is where the middle of the text box goes.
// PlayerPips, 50 high at y = -30 from its panel's top, therefore covers 5 to 55 below that edge.
// The Text is returned rather than its object; callers that need the object go through
// label->object().
ui::Text* Label(World& world, const std::string& name, SceneObject* parent, const std::string& text,
                glm::vec2 anchor, glm::vec2 position, glm::vec2 size, float fontSize) {
    SceneObject* o = UiBox(world, name, parent, anchor, {0.5f, 0.5f}, position, size);
    auto* label = o->AddComponent<ui::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = ui::TextAlignment::Center;
    label->color = {0.98f, 0.95f, 0.88f, 1.0f};
    // Keeps the text out of pointer hits, so a tap on a label reaches the control or the board
    // beneath it.
    label->raycastTarget = false;
    return label;
}

// Builds the tree from the canvas down and hands each component plain pointers to `gc`, the board
// and the labels. Nothing here takes ownership of `gc`, so it has to outlive the HUD.
Hud BuildHud(World& world, SceneObject* root, GameController& gc, SceneObject* board) {
    SceneObject* canvasObject = world.CreateObject("Canvas", root);
    canvasObject->AddComponent<ui::RectTransform>();
    canvasObject->AddComponent<ui::Canvas>()->portraitResolution = content::ui::kPortraitCanvas;

    SceneObject* hudObject = world.CreateObject("GameHUD", canvasObject);
    hudObject->AddComponent<ui::RectTransform>()->Stretch();
    auto* hud = hudObject->AddComponent<GameHUD>();
    hud->GameBoard = board;
    hud->gameController = &gc;

    // Covers 40 to 190 below the top edge. The pips panel starts at 205, so making this one more
    // than 15 taller runs the two into each other.
    SceneObject* panel = UiBox(world, "DicePanel", hudObject, {0.0f, 1.0f}, {0.0f, 1.0f},
                               {40.0f, -40.0f}, {330.0f, 150.0f});
    auto* panelImage = panel->AddComponent<ui::Image>();
    panelImage->color = {0.05f, 0.04f, 0.03f, 0.6f};
    panelImage->raycastTarget = false;
    Label(world, "DiceTitle", panel, Localized("dice", "Dice"), {0.5f, 1.0f}, {0.0f, -30.0f},
          {300.0f, 50.0f}, 34.0f);
    hud->diceValue1 = Label(world, "DiceValue1", panel, "-", {0.5f, 0.0f}, {-60.0f, 50.0f},
                            {110.0f, 80.0f}, 64.0f);
    hud->diceValue2 = Label(world, "DiceValue2", panel, "-", {0.5f, 0.0f}, {60.0f, 50.0f},
                            {110.0f, 80.0f}, 64.0f);
    // The two values stay for the record; the panel shows the throw being played instead, with
    // its used dice dimmed and the four moves of a double.
    hud->diceValue1->object().SetActive(false);
    hud->diceValue2->object().SetActive(false);
    ui::Text* diceText =
        Label(world, "DiceText", panel, "", {0.5f, 0.0f}, {0.0f, 50.0f}, {294.0f, 80.0f}, 60.0f);
    diceText->bold = true;
    // The moves of a double have to stay in one row; 294 leaves 18 free on either side of the 330
    // wide panel.
    diceText->wordWrapping = false;
    diceText->minFontSize = 44.0f;

    hud->saveNotice = Label(world, "SaveNotice", hudObject, "", {0.5f, 1.0f}, {0.0f, -140.0f},
                            {1400.0f, 80.0f}, 34.0f);
    hud->saveNotice->color = {1.0f, 0.78f, 0.45f, 1.0f};
    // Starts hidden as well as empty, so whoever reports something must activate the object
    // besides setting its text.
    hud->saveNotice->object().SetActive(false);

    // Both sides' pips under the dice.
    SceneObject* pips = UiBox(world, "PipsPanel", hudObject, {0.0f, 1.0f}, {0.0f, 1.0f},
                              {40.0f, -205.0f}, {330.0f, 110.0f});
    auto* pipsImage = pips->AddComponent<ui::Image>();
    pipsImage->color = {0.05f, 0.04f, 0.03f, 0.6f};
    pipsImage->raycastTarget = false;
    ui::Text* playerPips =
        Label(world, "PlayerPips", pips, "", {0.5f, 1.0f}, {0.0f, -30.0f}, {294.0f, 50.0f}, 34.0f);
    ui::Text* computerPips =
        Label(world, "ComputerPips", pips, "", {0.5f, 0.0f}, {0.0f, 30.0f}, {294.0f, 50.0f}, 34.0f);
    playerPips->minFontSize = computerPips->minFontSize = 26.0f;

    // Whose turn it is and what the match waits for, over the board.
    SceneObject* band = UiBox(world, "StatusBand", hudObject, {0.5f, 1.0f}, {0.5f, 1.0f},
                              {0.0f, -40.0f}, {1100.0f, 84.0f});
    auto* bandImage = band->AddComponent<ui::Image>();
    bandImage->color = {0.05f, 0.04f, 0.03f, 0.6f};
    bandImage->raycastTarget = false;
    ui::Text* statusText =
        Label(world, "StatusLine", band, "", {0.5f, 0.5f}, {0.0f, 0.0f}, {1060.0f, 80.0f}, 40.0f);
    statusText->wordWrapping = false;
    statusText->minFontSize = 28.0f;

    // Added after the three panels because it points at labels from all of them: the throw, both
    // pip counts and the status line.
    auto* status = hudObject->AddComponent<MatchStatus>();
    status->gameController = &gc;
    status->statusLabel = statusText;
    status->diceLabel = diceText;
    status->playerPips = playerPips;
    status->computerPips = computerPips;

    // The points' numbers as the player counts them, under the stack counts.
    SceneObject* numbers = world.CreateObject("PointNumbers", hudObject);
    // Stretched over the whole HUD, so the labels' {0, 0} anchor means the HUD's lower left
    // corner.
    numbers->AddComponent<ui::RectTransform>()->Stretch();
    auto* pointNumbers = numbers->AddComponent<PointNumbers>();
    pointNumbers->gameController = &gc;
    // All the labels start on that same corner. No point positions are worked out here;
    // PointNumbers receives the rectangles to move.
    for (int n = 1; n <= 24; ++n) {
        ui::Text* label = Label(world, "Point" + std::to_string(n), numbers, std::to_string(n),
                                {0.0f, 0.0f}, {0.0f, 0.0f}, {64.0f, 44.0f}, 30.0f);
        label->bold = true;
        label->color = {0.96f, 0.87f, 0.66f, 0.9f};
        // Points count from 1 and the array from 0: point 24 is held in labels[23].
        pointNumbers->labels[static_cast<std::size_t>(n - 1)] =
            label->object().GetComponent<ui::RectTransform>();
    }

    // Numbers over tall stacks.
    SceneObject* counts = world.CreateObject("StackCounts", hudObject);
    counts->AddComponent<ui::RectTransform>()->Stretch();
    auto* stackCounts = counts->AddComponent<StackCounts>();
    stackCounts->gameController = &gc;
    // A fixed pool of six discs, made up front and hidden, with no stack assigned yet. A higher
    // limit here is what gives StackCounts more of them.
    for (int i = 1; i <= 6; ++i) {
        SceneObject* o = UiBox(world, "StackCount" + std::to_string(i), counts, {0.0f, 0.0f},
                               {0.5f, 0.5f}, {0.0f, 0.0f}, {64.0f, 64.0f});
        auto* disc = o->AddComponent<ui::Image>();
        disc->sprite = content::ui::DiscSprite();
        disc->color = {0.16f, 0.10f, 0.06f, 0.85f};
        disc->raycastTarget = false;
        ui::Text* number =
            Label(world, "Count", o, "", {0.5f, 0.5f}, {0.0f, 2.0f}, {64.0f, 64.0f}, 38.0f);
        number->bold = true;
        o->SetActive(false);
        // The rectangle belongs to the disc, not to the number, so moving it carries the number
        // along as its child.
        stackCounts->labels.push_back({o->GetComponent<ui::RectTransform>(), number});
    }

    // The band's rectangle and its text go back with the HUD object, so the caller can adjust them
    // without searching the tree by name.
    return Hud{hudObject, band->GetComponent<ui::RectTransform>(), statusText};
}

}  // namespace singleplayer::parts
