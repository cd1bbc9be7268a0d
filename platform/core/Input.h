#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/vec2.hpp>

namespace platform {

// Key codes: printable keys are their character ('a', '1', ' '); the others use the values SDL
// uses, so the window backend passes its key codes through unchanged.
using KeyCode = std::int32_t;
namespace keys {
constexpr KeyCode Backspace = 8;
constexpr KeyCode Tab = 9;
constexpr KeyCode Enter = 13;
constexpr KeyCode Escape = 27;
constexpr KeyCode Space = ' ';
constexpr KeyCode Delete = 127;
constexpr KeyCode F1 = 0x4000003A;
constexpr KeyCode F12 = 0x40000045;
constexpr KeyCode Home = 0x4000004A;
constexpr KeyCode End = 0x4000004D;
constexpr KeyCode Right = 0x4000004F;
constexpr KeyCode Left = 0x40000050;
constexpr KeyCode Down = 0x40000051;
constexpr KeyCode Up = 0x40000052;
constexpr KeyCode KeypadEnter = 0x40000058;
constexpr KeyCode LeftCtrl = 0x400000E0;
constexpr KeyCode LeftShift = 0x400000E1;
constexpr KeyCode RightCtrl = 0x400000E4;
constexpr KeyCode RightShift = 0x400000E5;
}  // namespace keys

// The pointer (mouse or first touch), keys and text of the current frame. Backends and tests push
// events between frames; they become this frame's state when the frame begins, so a person and a
// script reach the game through the same path.
class Input {
public:
    // Positions are in window pixels with the origin at the top left.
    void InjectPointerDown(glm::vec2 position);
    void InjectPointerUp(glm::vec2 position);
    void InjectPointerMove(glm::vec2 position);
    void InjectWheel(float delta);
    void InjectKeyDown(KeyCode key);
    void InjectKeyUp(KeyCode key);
    void InjectText(std::string utf8);
    // A press and its release on the same point; the release arrives one frame later.
    void InjectTap(glm::vec2 position);

    // Applies the events that arrived since the last frame.
    void BeginFrame();

    bool PointerPressedThisFrame() const { return pressed_; }
    bool PointerReleasedThisFrame() const { return released_; }
    bool PointerHeld() const { return held_; }
    glm::vec2 PointerPosition() const { return position_; }
    // Where the pointer was at the start of the frame, for drag deltas.
    glm::vec2 PreviousPointerPosition() const { return previous_; }
    float WheelDelta() const { return wheel_; }
    // False for a key whose press this frame was consumed.
    bool KeyPressedThisFrame(KeyCode key) const { return down_.count(key) > 0; }
    bool KeyReleasedThisFrame(KeyCode key) const { return up_.count(key) > 0; }
    bool KeyHeld(KeyCode key) const { return held_keys_.count(key) > 0; }
    const std::string& TextThisFrame() const { return text_; }
    bool ShiftHeld() const { return KeyHeld(keys::LeftShift) || KeyHeld(keys::RightShift); }
    bool CtrlHeld() const { return KeyHeld(keys::LeftCtrl) || KeyHeld(keys::RightCtrl); }
    // Takes this frame's press of `key` for whoever acted on it first (a window's Esc), so that
    // later readers of the frame, the scene's scripts, do not act on it too.
    void ConsumeKey(KeyCode key) { down_.erase(key); }
    bool AnyEventPending() const { return !queue_.empty() || !delayed_.empty(); }

private:
    enum class Kind { Down, Up, Move, Wheel, KeyDown, KeyUp, Text };
    struct Pending {
        Kind kind;
        glm::vec2 position{};
        float value = 0.0f;
        KeyCode key = 0;
        std::string text = {};
    };

    std::vector<Pending> queue_;
    std::vector<Pending> delayed_;  // due on the frame after the next
    bool pressed_ = false, released_ = false, held_ = false;
    glm::vec2 position_{}, previous_{};
    float wheel_ = 0.0f;
    std::unordered_set<KeyCode> down_, up_, held_keys_;
    std::string text_;
};

}  // namespace platform
