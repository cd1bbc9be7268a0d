#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Draw.h"
#include "platform/ui/PointerEvents.h"

namespace platform::ui {

class Graphic;
class Text;

// A one-line text entry. A tap focuses it; while focused, text typed through the platform's
// text input goes in at the caret (Backspace, Delete, Left, Right, Home and End edit and move
// it; Enter or a tap elsewhere ends the edit). The text is shown in `textComponent` (as typed:
// markup is not interpreted) and `placeholder` is shown while the text is empty.
class InputField : public Component, public IPointerClickHandler, public ISelectHandler {
public:
    ObjectRef<Text> textComponent;
    ObjectRef<Graphic> placeholder;
    // Most characters (code points) the text may hold; 0 for no limit.
    int characterLimit = 0;
    bool interactable = true;
    glm::vec4 caretColor{0.2f, 0.12f, 0.05f, 1.0f};
    float caretWidth = 3.0f;
    // Raised with the new text after every change, typed or set.
    Event<const std::string&> onValueChanged;
    // Raised with the text when an edit ends.
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit) and raises onValueChanged when it changed.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    // Caret position in code points, 0..length.
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int position);
    bool isFocused() const { return focused_; }
    bool IsInteractable() const;

    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;

    // Adds the caret quad, drawn after the text it belongs to.
    void DrawCaret(const DrawContext& context, const ScreenTransform& textTransform);

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    void Apply(std::u32string value, bool notify);
    void Refresh();

    std::string text_;
    int caret_ = 0;
    bool focused_ = false;
    double caretSince_ = 0.0;
};

}  // namespace platform::ui
