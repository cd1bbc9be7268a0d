/*
 * Collects injected pointer, wheel, key and text events and turns them into one frame's state in
 * BeginFrame. Until that call the getters do not see them. Presses, releases, wheel and text last
 * one frame, while the pointer position and the held state carry over.
 */
#include "platform/core/Input.h"

#include <utility>

namespace platform {

void Input::InjectPointerDown(glm::vec2 position) {
    queue_.push_back({Kind::Down, position});
}
void Input::InjectPointerUp(glm::vec2 position) {
    queue_.push_back({Kind::Up, position});
}
void Input::InjectPointerMove(glm::vec2 position) {
    queue_.push_back({Kind::Move, position});
}
void Input::InjectWheel(float delta) {
    queue_.push_back({Kind::Wheel, {}, delta});
}
void Input::InjectKeyDown(KeyCode key) {
    queue_.push_back({Kind::KeyDown, {}, 0.0f, key});
}
void Input::InjectKeyUp(KeyCode key) {
    queue_.push_back({Kind::KeyUp, {}, 0.0f, key});
}
void Input::InjectText(std::string utf8) {
    queue_.push_back({Kind::Text, {}, 0.0f, 0, std::move(utf8)});
}

void Input::InjectTap(glm::vec2 position) {
    InjectPointerDown(position);
    // BeginFrame first moves this into queue_ and applies it one call later, so the pointer reads
    // as held for the frame of the press.
    delayed_.push_back({Kind::Up, position});
}

void Input::BeginFrame() {
    pressed_ = released_ = false;
    wheel_ = 0.0f;
    down_.clear();
    up_.clear();
    text_.clear();
    // Saved before the events run, so it keeps the position the last frame ended on.
    previous_ = position_;

    std::vector<Pending> events = std::move(queue_);
    // A tap's release enters the queue ahead of whatever is injected after this call.
    queue_ = std::move(delayed_);
    delayed_.clear();
    for (auto& e : events) {
        switch (e.kind) {
            case Kind::Down:
                position_ = e.position;
                pressed_ = held_ = true;
                break;
            case Kind::Up:
                position_ = e.position;
                // pressed_ stays set, so a press and release in one batch report both, with held_
                // false.
                released_ = true;
                held_ = false;
                break;
            case Kind::Move:
                position_ = e.position;
                break;
            case Kind::Wheel:
                wheel_ += e.value;
                break;
            case Kind::KeyDown:
                down_.insert(e.key);
                held_keys_.insert(e.key);
                break;
            case Kind::KeyUp:
                up_.insert(e.key);
                held_keys_.erase(e.key);
                break;
            case Kind::Text:
                text_ += e.text;
                break;
        }
    }
}

}  // namespace platform
