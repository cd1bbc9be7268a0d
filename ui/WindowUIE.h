#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/ModalScope.h"
#include "ui/Transition.h"
#include "ui/UIElement.h"

class WindowUIE;

// A listener of a window's code-side open and close lists.
using WindowEvent = std::function<void(WindowUIE* wnd)>;

// The base of every pop-up window. The window's object carries a canvas group (the whole
// window's alpha) and this script; below it are "Background" (a canvas group, the backdrop)
// and "WindowFrame" (a layout rectangle and a canvas group, the frame). Open fades the backdrop
// in and slides the frame down into its place; Close fades the whole window out and, unless
// asked to keep it, destroys it.
//
// From Open to the end of its closing fade the window is a modal scope of the keyboard: while it
// is the front-most one, Tab moves between its buttons, Enter presses `defaultButton` when no
// button has the focus, and Esc presses `buttonClose` (so the window's own close logic runs); a
// window without a close button takes Esc and does nothing with it. Keys it takes do not reach
// the scene. While closing it presses nothing for Enter or Esc.
class WindowUIE : public UIElement, public platform::ui::IModalScope {
public:
    // The close button; hidden while the window opens.
    platform::ObjectRef<platform::SceneObject> buttonClose;
    // The button Enter presses (an object with a platform::ui::Button); set by templates.
    platform::ObjectRef<platform::SceneObject> defaultButton;
    // Raised when the opening is done / the closing fade has ended; bound by templates.
    platform::Event<> EventOpen;
    platform::Event<> EventClose;
    // Code-side twins: callers add to eventClose to learn that a window they opened closed.
    platform::Event<WindowUIE*> eventOpen;
    platform::Event<WindowUIE*> eventClose;
    // The frame ("WindowFrame"), set by Initialize.
    KorviObject* content = nullptr;
    bool doNotDestroy = false;
    glm::vec2 openPosition{0.0f};

    // Hides the frame above the screen; runs at the window's first frame.
    virtual void Initialize();
    void Open();
    void Close() { Close(false); }
    void Close(bool doNotDestroy);
    // The window's completedEvent listener while it closes.
    void OnClose(const std::string& transitionName, platform::SceneObject* obj);
    // Stops the window's routines and its OnClose listener; runs when the object is destroyed.
    void Clean();

    platform::ListenerId AddOpenListener(WindowEvent listener) {
        return eventOpen.Add(std::move(listener));
    }
    platform::ListenerId AddCloseListener(WindowEvent listener) {
        return eventClose.Add(std::move(listener));
    }
    void RemoveOpenListener(platform::ListenerId id) { eventOpen.Remove(id); }
    void RemoveCloseListener(platform::ListenerId id) { eventClose.Remove(id); }

    bool IsModalOpen() const override { return open_; }
    platform::ui::Button* DefaultButton() const override;
    platform::ui::Button* CancelButton() const override;

protected:
    void OnStart() override { Initialize(); }
    void OnDestroy() override { Clean(); }

private:
    bool open_ = false;
    bool closing_ = false;
    TransitionEvent CloseListener() { return TransitionEvent::Bind(this, &WindowUIE::OnClose); }
};

// A marker that window templates may carry.
class Dimmer : public platform::Component {};
