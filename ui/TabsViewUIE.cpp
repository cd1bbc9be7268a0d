/*
 * Switches between four tabs: a click repaints the tab images, shows the matching view with a
 * fade, stores the new id and then raises the event. The tab images themselves hold the state that
 * SelectTab reads to choose the neighbours' sprites, while currentTabID names the tab to put back
 * to plain.
 */
#include "ui/TabsViewUIE.h"

#include <string>

#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "ui/Transition.h"
#include "ui/UISound.h"

void TabsViewUIE::OnStart() {
    eventTabSwitched.Raise(1, children().at("View1"));
}

platform::ui::Image* TabsViewUIE::TabImage(std::int32_t id) {
    return children().at("TabImage" + std::to_string(id))->image();
}

bool TabsViewUIE::Shows(std::int32_t id, std::int32_t spriteIndex) {
    platform::ui::Image* image = TabImage(id);
    const platform::ui::SpriteRef sprite =
        tabsSprites ? tabsSprites->GetSprite(spriteIndex) : nullptr;
    return image && image->sprite == sprite;
}

void TabsViewUIE::Show(std::int32_t id, std::int32_t spriteIndex) {
    if (platform::ui::Image* image = TabImage(id)) {
        image->sprite = tabsSprites ? tabsSprites->GetSprite(spriteIndex) : nullptr;
    }
}

void TabsViewUIE::OnTabClicked(std::int32_t tabID) {
    if (tabID == currentTabID) return;
    // currentTabID must still hold the old tab here, because SelectTab resets that tab's sprite.
    SelectTab(tabID);
    ShowView(tabID);
    currentTabID = tabID;
    eventTabSwitched.Raise(tabID, children().at("View" + std::to_string(tabID)));
    PlayUISound(world(), "button-press");
}

void TabsViewUIE::ShowView(std::int32_t tabelID) {
    for (int i = 1; i <= 4; ++i) {
        KorviObject* view = children().at("View" + std::to_string(i));
        view->object().SetActive(false);
        if (auto* group = view->canvasGroup()) group->alpha = 0.0f;
    }
    // A fade still running would raise the alpha of a view that was just hidden.
    if (viewFading != 0) StopRoutine(viewFading);
    KorviObject* chosen = children().at("View" + std::to_string(tabelID));
    viewFading = StartRoutine(Transition::FadeIn(chosen->canvasGroup(), 0.3f));
    chosen->object().SetActive(true);
}

void TabsViewUIE::SelectTab(std::int32_t s) {
    Show(s, 0);
    if (platform::ui::Image* image = TabImage(s); image && image->object().parent()) {
        // The selected tab is drawn over the others.
        image->object().parent()->SetSiblingIndex(3);
    }
    // The old tab turns plain before the neighbours are examined: going from 1 to 2, tab 1 becomes
    // plain and then gets sprite 3 as the left neighbour, and a plain tab 3 gets sprite 2.
    Show(currentTabID, 1);
    auto plainOr = [&](std::int32_t tab, std::int32_t ifPlain, std::int32_t ifShowing) {
        if (Shows(tab, 1)) {
            Show(tab, ifPlain);
        } else if (Shows(tab, ifShowing)) {
            Show(tab, 4);
        }
    };
    if (s == 1) {
        plainOr(2, 2, 3);
    } else if (s == 4) {
        plainOr(3, 3, 2);
    } else if (s == 2 || s == 3) {
        plainOr(s - 1, 3, 2);
        plainOr(s + 1, 2, 3);
    }
}
