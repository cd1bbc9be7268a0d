/*
 * Feeds hand-made SDL events through the translator into an input object, with no window open.
 * Translate's result tells whether an event was taken, and BeginFrame then makes what was queued
 * visible to the this-frame queries. Each test keeps one translator for its whole sequence,
 * because whether a finger counts depends on the events before it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "platform/core/Input.h"
#include "platform/render/WindowInput.h"

namespace platform::render {
namespace {

// SDL marks mouse events it makes from touches with SDL_TOUCH_MOUSEID in this field; the default 0
// stands for a real mouse.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// SDL gives finger positions as fractions of the window, so 0.5 and 0.25 on the surface below
// become pixel 640, 180.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

constexpr glm::vec2 kSurface{1280.0f, 720.0f};

TEST(WindowInput, MouseIsScaledToSurfacePixelsAndTouchIsOnePointer) {
    Input input;
    EventTranslator t;
    // A high-DPI window: 640 × 360 window units over 1280 × 720 pixels.
    t.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 50), input, {2, 2}, kSurface);
    input.BeginFrame();
    EXPECT_TRUE(input.PointerPressedThisFrame());
    EXPECT_EQ(input.PointerPosition(), glm::vec2(200, 100));
    t.Translate(MouseButton(SDL_MOUSEBUTTONUP, 100, 50), input, {2, 2}, kSurface);

    // A finger, and the mouse press SDL makes up from it, count once.
    input.BeginFrame();
    t.Translate(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), input, {1, 1}, kSurface);
    // Had this been taken, the pointer would sit at 3, 3 instead of the finger's place.
    EXPECT_FALSE(t.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 3, 3, SDL_TOUCH_MOUSEID), input,
                             {1, 1}, kSurface));
    EXPECT_FALSE(t.Translate(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), input, {1, 1}, kSurface))
        << "a second finger is not the pointer";
    input.BeginFrame();
    EXPECT_TRUE(input.PointerPressedThisFrame());
    EXPECT_EQ(input.PointerPosition(), glm::vec2(640, 180));
    // Lifting the ignored finger must not release the pointer; only finger 7, which pressed it,
    // can.
    EXPECT_FALSE(t.Translate(Finger(SDL_FINGERUP, 8, 0.9f, 0.9f), input, {1, 1}, kSurface));
    EXPECT_TRUE(t.Translate(Finger(SDL_FINGERUP, 7, 0.5f, 0.25f), input, {1, 1}, kSurface));
    input.BeginFrame();
    EXPECT_TRUE(input.PointerReleasedThisFrame());
}

TEST(WindowInput, HeldKeysActOnceExceptEditingKeysAndTextPassesThrough) {
    Input input;
    EventTranslator t;
    EXPECT_TRUE(t.Translate(Key(SDL_KEYDOWN, SDLK_SPACE), input, {1, 1}, kSurface));
    EXPECT_FALSE(t.Translate(Key(SDL_KEYDOWN, SDLK_SPACE, true), input, {1, 1}, kSurface));
    // This repeat has no first press before it, so the key press seen below comes from the repeat
    // alone.
    EXPECT_TRUE(t.Translate(Key(SDL_KEYDOWN, SDLK_BACKSPACE, true), input, {1, 1}, kSurface));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // One character in two UTF-8 bytes, which must come out unchanged.
    std::strcpy(text.text.text, "\xc3\xa9");
    t.Translate(text, input, {1, 1}, kSurface);
    input.BeginFrame();
    EXPECT_TRUE(input.KeyPressedThisFrame(keys::Space));
    EXPECT_TRUE(input.KeyPressedThisFrame(keys::Backspace)) << "key codes are SDL's";
    EXPECT_EQ(input.TextThisFrame(), "\xc3\xa9");
}

}  // namespace
}  // namespace platform::render
