/*
 * Keeps one line of UTF-8 text and a caret counted in code points, so edits decode the text,
 * change it and encode it again. Every text change ends in Apply, which filters and cuts the
 * value, updates the shown text and raises onValueChanged. Focus is asked for through UISystem's
 * selection when there is one, otherwise by calling OnSelect and OnDeselect directly. Those two
 * set focused_, which decides whether OnUpdate reads keys and DrawCaret draws.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace platform::ui {

bool InputField::IsInteractable() const {
    return interactable && UISystem::GroupsAllowInteraction(object());
}

void InputField::OnCreate() {
    Refresh();
}

void InputField::Apply(std::u32string value, bool notify) {
    // Control characters never enter a one-line field.
    std::erase_if(value, [](char32_t c) { return c < 0x20 || c == 0x7F; });
    if (characterLimit > 0 && value.size() > static_cast<std::size_t>(characterLimit)) {
        value.resize(static_cast<std::size_t>(characterLimit));
    }
    std::string encoded = EncodeUtf8(value);
    // A shorter text pulls the caret back, from 8 to 5 for five code points. This comes before the
    // event, so listeners see a caret that fits the text.
    caret_ = std::clamp(caret_, 0, static_cast<int>(value.size()));
    // Compared after filtering and cutting, so setting "ab" plus a newline over "ab" raises
    // nothing.
    const bool changed = encoded != text_;
    text_ = std::move(encoded);
    Refresh();
    if (changed && notify) onValueChanged.Raise(text_);
}

void InputField::SetText(std::string value) {
    Apply(DecodeUtf8(value), true);
}

void InputField::SetTextWithoutNotify(std::string value) {
    Apply(DecodeUtf8(value), false);
}

void InputField::SetCaretPosition(int position) {
    caret_ = std::clamp(position, 0, static_cast<int>(DecodeUtf8(text_).size()));
    caretSince_ = world().time().unscaledTime;
}

void InputField::Refresh() {
    if (Text* t = textComponent.Get()) {
        t->richText = false;
        t->text = text_;
    }
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (UISystem* ui = UISystem::Find(world())) {
        ui->SetSelected(&object());
    } else {
        OnSelect();
    }
}

void InputField::DeactivateInputField() {
    // The selection is cleared only if this field holds it, so disabling one field does not
    // unselect another. In the other branch OnDeselect does nothing unless the field is focused.
    if (UISystem* ui = UISystem::Find(world()); ui && ui->selected() == &object()) {
        ui->SetSelected(nullptr);
    } else {
        OnDeselect();
    }
}

void InputField::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    if (!focused_) ActivateInputField();
    SetCaretPosition(static_cast<int>(DecodeUtf8(text_).size()));
}

void InputField::OnSelect() {
    // Selecting a field that is already focused must not move its caret to the end.
    if (!IsInteractable() || focused_) return;
    focused_ = true;
    caret_ = static_cast<int>(DecodeUtf8(text_).size());
    caretSince_ = world().time().unscaledTime;
}

void InputField::OnDeselect() {
    if (!focused_) return;
    // Cleared before the event, so a listener that deactivates the field again does not raise
    // onEndEdit twice.
    focused_ = false;
    onEndEdit.Raise(text_);
}

void InputField::OnDisable() {
    DeactivateInputField();
}

void InputField::OnUpdate() {
    if (!focused_) return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    const Input& in = world().input();
    // All keys of the frame work on this one copy: deletions first, then caret moves, then typed
    // text. For "abc" with the caret at 2, Backspace and a typed "x" in the same frame give "axc",
    // caret 2.
    std::u32string value = DecodeUtf8(text_);
    const int before = caret_;
    bool edited = false;
    if (in.KeyPressedThisFrame(keys::Backspace) && caret_ > 0) {
        value.erase(static_cast<std::size_t>(caret_ - 1), 1);
        --caret_;
        edited = true;
    }
    if (in.KeyPressedThisFrame(keys::Delete) && caret_ < static_cast<int>(value.size())) {
        value.erase(static_cast<std::size_t>(caret_), 1);
        edited = true;
    }
    if (in.KeyPressedThisFrame(keys::Left)) caret_ = std::max(0, caret_ - 1);
    if (in.KeyPressedThisFrame(keys::Right))
        caret_ = std::min(static_cast<int>(value.size()), caret_ + 1);
    if (in.KeyPressedThisFrame(keys::Home)) caret_ = 0;
    if (in.KeyPressedThisFrame(keys::End)) caret_ = static_cast<int>(value.size());
    if (!in.TextThisFrame().empty()) {
        std::u32string typed = DecodeUtf8(in.TextThisFrame());
        // Apply filters as well, but doing it here keeps control characters from using up room or
        // pushing the caret too far.
        std::erase_if(typed, [](char32_t c) { return c < 0x20 || c == 0x7F; });
        if (characterLimit > 0) {
            // The typed text is cut rather than the whole value, so typing in the middle does not
            // lose the end. With a limit of 10 and 8 held, 5 typed characters become 2.
            const std::size_t room = value.size() < static_cast<std::size_t>(characterLimit)
                                         ? static_cast<std::size_t>(characterLimit) - value.size()
                                         : 0;
            if (typed.size() > room) typed.resize(room);
        }
        if (!typed.empty()) {
            value.insert(static_cast<std::size_t>(caret_), typed);
            caret_ += static_cast<int>(typed.size());
            edited = true;
        }
    }
    if (edited) Apply(std::move(value), true);
    if (caret_ != before || edited) caretSince_ = world().time().unscaledTime;
    // Handled last, so onEndEdit carries the edits made in this same frame.
    if (in.KeyPressedThisFrame(keys::Enter)) DeactivateInputField();
}

void InputField::DrawCaret(const DrawContext& ctx, const ScreenTransform& xf) {
    if (!focused_) return;
    Text* t = textComponent.Get();
    if (!t) return;
    // On for the first half of every 1.06 s, starting visible after each edit.
    const double phase = std::fmod(world().time().unscaledTime - caretSince_, 1.06);
    if (phase > 0.53) return;
    Rect caret = t->CaretRect(caret_);
    // Centres the bar on the left edge of the text's caret rectangle.
    caret.x -= caretWidth * 0.5f;
    caret.width = caretWidth;
    glm::vec4 c = caretColor * ctx.tint;
    c.a *= ctx.alpha;
    ctx.AddQuad(xf.Apply(caret), {0, 0, 1, 1}, c, render::kNoTexture);
}

}  // namespace platform::ui
