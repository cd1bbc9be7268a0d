/*
 * Switches the menu's chest between a key counter and a button, depending on whether the stored
 * keys cover the cost, and runs its opening. OnUpdate repeats UpdateState at intervals, so a
 * change in the keys shows without a notification. Open sets isOpening, which halts those
 * refreshes until OnChestOpened has shown the award and its second delay has passed. While the
 * chest is ready and idle, the animation's frames are given their textures one at a time.
 */
#include "profile/UIEChest.h"

#include <string>

#include "app/G.h"
#include "app/Global.h"
#include "app/Settings.h"
#include "data/DataManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "profile/ImageDimEffect.h"
#include "profile/Progression.h"
#include "ui/LayoutHelpers.h"
#include "ui/WindowUIE.h"

void UIEChest::OnStart() {
    UpdateState();
}

void UIEChest::OnUpdate() {
    // A refresh during the opening would stop the animation and make the button clickable again,
    // as UpdateState does both.
    if (isOpening) return;
    const double now = world().time().time;
    if (now >= static_cast<double>(lastTime) + timeToUpdate) {
        lastTime = static_cast<float>(now);
        UpdateState();
    }
    // From the chest's first second as ready on: a run that only passes through the menu, as on
    // its way into a saved match, never paints them.
    if (!children().at("ChestButton")->object().activeSelf()) {
        // -1 marks a chest that is not ready, so the wait starts over each time the button comes
        // back. Seen ready at 10.0 with a timeToUpdate of 1, the chest has its uploads begin at
        // 11.0.
        readySince_ = -1.0;
    } else if (readySince_ < 0.0) {
        readySince_ = now;
    } else if (now >= readySince_ + static_cast<double>(timeToUpdate)) {
        UploadOneFrameAhead();
    }
}

void UIEChest::UploadOneFrameAhead() {
    auto* ui = world().GetService<platform::ui::UISystem>();
    ImageAnimation* animation = ChestAnimation();
    if (!ui || !animation) return;
    for (const platform::ui::SpriteRef& frame : animation->sprites) {
        if (ui->HasTexture(frame)) continue;
        ui->TextureOf(frame);
        // One texture per call spreads the cost over several frames. Frames that have one are
        // skipped, so once all are there the loop finds nothing to do.
        return;
    }
}

ImageAnimation* UIEChest::ChestAnimation() const {
    return object().GetComponentInChildren<ImageAnimation>(true);
}

void UIEChest::SetButtonClickable(bool clickable) {
    if (auto* button = children().at("ChestButton")->button()) button->interactable = clickable;
}

void UIEChest::SetEffect(bool on) {
    for (ImageDimEffect* effect : object().GetComponentsInChildren<ImageDimEffect>(true))
        effect->SetEnabled(on);
}

void UIEChest::UpdateState() {
    if (ImageAnimation* animation = ChestAnimation()) animation->Stop();
    SetButtonClickable(true);
    const std::int32_t keys = progression::Number(*G::O->Metrics, "keys");
    const std::int32_t cost = G::O->Settings->keysToOpenChest;
    KorviObject* button = children().at("ChestButton");
    KorviObject* counter = children().at("ChestKeys");
    // With a cost of 3, 2 keys show "2/3" and hide the button, while 3 keys show the button and
    // hide the counter.
    if (keys < cost) {
        SetEffect(true);
        button->object().SetActive(false);
        counter->object().SetActive(true);
        children().at("ChestLabel")->textMesh()->text =
            std::to_string(keys) + "/" + std::to_string(cost);
    } else if (!button->object().activeSelf()) {
        // Runs only on the change from hidden to shown; a chest that is ready already keeps its
        // look.
        SetEffect(false);
        button->object().SetActive(true);
        counter->object().SetActive(false);
    }
}

void UIEChest::Open() {
    // Set together with the disabled button before the keys are taken, so the lower count is not
    // shown while the chest opens.
    isOpening = true;
    SetButtonClickable(false);
    G::O->Metrics->AddToCount("keys", -G::O->Settings->keysToOpenChest);
    if (ImageAnimation* animation = ChestAnimation()) animation->Play();
}

void UIEChest::OnChestOpened() {
    PerformWithDelay(kAwardDelay, [this] {
        platform::SceneObject* view = world().Find("View");
        // The template is looked up first, so a scene without it gets a log line, and the chest
        // still returns to its normal state below.
        if (view && world().HasTemplate("AwardWindowUIE")) {
            platform::SceneObject* o = world().Instantiate("AwardWindowUIE", view);
            if (auto* window = o->GetComponent<WindowUIE>()) window->Open();
        } else {
            platform::log::Line("No window \"AwardWindowUIE\" under \"View\" in this scene");
        }
        // Nested, so this delay counts from the award and not from the end of the opening.
        // UpdateState then shows the keys that are left, and clearing isOpening lets OnUpdate go
        // on.
        PerformWithDelay(kRefreshDelay, [this] {
            UpdateState();
            isOpening = false;
        });
    });
}
