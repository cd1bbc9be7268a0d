/*
 * Takes a pop-up window from parked off screen, through a chain of delayed fades and a slide, to a
 * closing fade after which it is kept or destroyed. Close does not finish the work itself: it
 * registers OnClose on the shared completedEvent list and starts the fade, whose end calls
 * OnClose. The flags open_ and closing_ carry the state between these steps, and Clean removes any
 * registration that is left.
 */
#include "ui/WindowUIE.h"

#include <stdexcept>

#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

using platform::ui::CanvasGroup;

namespace {

// A template that breaks the contract fails with a message naming what is missing, not with a
// crash.
template <typename T>
T* Require(T* component, const KorviObject& holder, const char* kind) {
    if (!component) {
        throw std::runtime_error("Window template: '" + holder.object().name() + "' needs a " +
                                 kind);
    }
    return component;
}

}  // namespace

void WindowUIE::Initialize() {
    content = children().at("WindowFrame");
    platform::ui::RectTransform* frame =
        Require(content->rectTransform(), *content, "RectTransform");
    CanvasGroup* frameGroup = Require(content->canvasGroup(), *content, "CanvasGroup");
    // Saved before the move below, because Open slides the frame back to this position.
    openPosition = frame->anchoredPosition();
    // 1500 units straight up, off the top of the screen.
    frame->SetAnchoredPosition({0.0f, 1500.0f});
    frameGroup->alpha = 0.0f;
}

void WindowUIE::Open() {
    open_ = true;
    closing_ = false;
    // A window kept after Close was faded out as a whole, so its alpha has to be restored.
    Require(canvasGroup(), *this, "CanvasGroup")->alpha = 1.0f;
    KorviObject* background = children().at("Background");
    CanvasGroup* backgroundGroup = Require(background->canvasGroup(), *background, "CanvasGroup");
    background->object().SetActive(true);
    backgroundGroup->alpha = 0.0f;
    if (buttonClose) buttonClose->SetActive(false);
    // The backdrop's group may be destroyed during the delay; the reference then tests false and
    // the fade is skipped.
    platform::ObjectRef<CanvasGroup> bg(backgroundGroup);
    // Nominal times from Open: backdrop fade 0.1 to 0.3 s, frame fade 0.2 to 0.35 s, frame slide
    // 0.2 to 0.4 s; the close button and the open events come at 0.3 s.
    PerformWithDelay(0.1f, [this, bg] {
        if (bg) StartRoutine(Transition::FadeIn(bg.Get(), 0.2f));
        PerformWithDelay(0.1f, [this] {
            KorviObject* frame = children().at("WindowFrame");
            StartRoutine(Transition::FadeIn(frame->canvasGroup(), 0.15f));
            StartRoutine(Transition::MoveLocal(
                &frame->object(), glm::vec3(openPosition.x, openPosition.y, 0.0f), 0.2f));
            PerformWithDelay(0.1f, [this] {
                if (buttonClose) buttonClose->SetActive(true);
                eventOpen.Raise(this);
                EventOpen.Raise();
            });
        });
    });
}

void WindowUIE::Close(bool keep) {
    doNotDestroy = keep;
    closing_ = true;
    Transition::completedEvent.Add(CloseListener());
    StartRoutine(Transition::FadeOut(Require(canvasGroup(), *this, "CanvasGroup"), 0.25f));
}

void WindowUIE::OnClose(const std::string& transitionName, platform::SceneObject* obj) {
    // The list is global, so the ends of other objects' transitions arrive here too.
    if (transitionName != "FadeOut" || obj != &object()) return;
    open_ = closing_ = false;
    children().at("Background")->object().SetActive(false);
    Transition::completedEvent.Remove(CloseListener());
    EventClose.Raise();
    eventClose.Raise(this);
    // Tested after the close listeners have run, so one of them can still set doNotDestroy or may
    // already have destroyed the window.
    if (!doNotDestroy && !object().IsDestroying()) world().Destroy(&object());
}

void WindowUIE::Clean() {
    StopAllRoutines();
    // A second Close adds the listener once more; none may outlive the window.
    while (Transition::completedEvent.Remove(CloseListener())) {
    }
}

platform::ui::Button* WindowUIE::DefaultButton() const {
    if (closing_ || !defaultButton) return nullptr;
    return defaultButton->GetComponent<platform::ui::Button>();
}

platform::ui::Button* WindowUIE::CancelButton() const {
    if (closing_ || !buttonClose) return nullptr;
    return buttonClose->GetComponent<platform::ui::Button>();
}
