/*
 * Drives an input field through injected taps, text and keys, running frames so that it handles
 * them. A fixture builds the field with its text and placeholder and records each reported value,
 * and the tests compare the content, the focus and that record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform::ui {
namespace {

using testing::UiWorld;

struct Field {
    UiWorld ui;
    InputField* field;
    Text* text;
    Text* placeholder;
    std::vector<std::string> changes;
    Field() {
        RectTransform* rt = ui.Panel("InputField", nullptr, {0, 0}, {600, 100});
        field = rt->object().AddComponent<InputField>();
        text = ui.Box("Text", &rt->object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {580, 80})
                   ->object()
                   .AddComponent<Text>();
        placeholder =
            ui.Box("Placeholder", &rt->object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {580, 80})
                ->object()
                .AddComponent<Text>();
        placeholder->text = "Nickname";
        field->textComponent = text;
        field->placeholder = placeholder;
        // The listener captures this, so a Field must stay where it was constructed.
        field->onValueChanged.Add([this](const std::string& s) { changes.push_back(s); });
    }
    void Tap() {
        ui.world.input().InjectTap(ui.Window({0, 0}));
        ui.Frame();
        ui.Frame();
    }
    void Type(const std::string& s) {
        ui.world.input().InjectText(s);
        ui.Frame();
    }
    void Key(KeyCode k) {
        // Press and release arrive in the same frame, so the field must react to a key that is
        // already up again.
        ui.world.input().InjectKeyDown(k);
        ui.world.input().InjectKeyUp(k);
        ui.Frame();
    }
};

TEST(InputField, TypingAfterATapEditsAtTheCaret) {
    Field f;
    f.Type("ignored");
    EXPECT_EQ(f.field->text(), "") << "not focused yet";
    f.Tap();
    ASSERT_TRUE(f.field->isFocused());
    f.Type("Игрок");
    // The caret moves before the last letter, so Backspace removes the one in front of it.
    // Cyrillic letters take two bytes in UTF-8; edits must go by whole characters.
    f.Key(keys::Left);
    f.Key(keys::Backspace);
    f.Type("o\n");  // control characters never enter
    f.Key(keys::Home);
    f.Key(keys::Delete);
    EXPECT_EQ(f.field->text(), "грoк");
    EXPECT_EQ(f.text->text, "грoк");
    EXPECT_FALSE(f.placeholder->enabled());
    // One entry per edit: moving the caret with Left or Home reports nothing.
    EXPECT_EQ(f.changes, (std::vector<std::string>{"Игрок", "Игрк", "Игрoк", "грoк"}));

    std::string ended;
    f.field->onEndEdit.Add([&](const std::string& s) { ended = s; });
    f.Key(keys::Enter);
    EXPECT_FALSE(f.field->isFocused());
    EXPECT_EQ(ended, "грoк");
}

TEST(InputField, LimitAndEmptyText) {
    Field f;
    f.field->characterLimit = 4;
    f.Tap();
    f.Type("abcdef");
    // Too long an input is cut to the limit, not refused.
    EXPECT_EQ(f.field->text(), "abcd");
    f.field->SetText("");
    EXPECT_TRUE(f.placeholder->enabled());
    // SetText reports its change just as typing does.
    EXPECT_EQ(f.changes.back(), "");
    // A tap elsewhere ends the edit.
    f.ui.world.input().InjectTap(f.ui.Window({1000, 600}));
    f.ui.Frame();
    EXPECT_FALSE(f.field->isFocused());
}

}  // namespace
}  // namespace platform::ui
