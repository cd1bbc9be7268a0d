#pragma once

#include <glm/vec2.hpp>

union SDL_Event;

namespace platform {
class Input;
}

namespace platform::render {

// Turns one SDL event into the world's input. Mouse positions arrive in window coordinates and
// are multiplied by `pixelScale` (drawable pixels per window unit on high-DPI screens), so the
// game sees drawing-surface pixels everywhere; touch arrives normalised and is multiplied by
// `surfaceSize`. The first finger is the primary pointer, and the mouse events SDL synthesises
// from touch are dropped so a tap is not counted twice. Returns false for events it ignores.
class EventTranslator {
public:
    bool Translate(const SDL_Event& event, Input& input, glm::vec2 pixelScale,
                   glm::vec2 surfaceSize);

private:
    // The finger that acts as the pointer until it lifts.
    long long primaryFinger_ = 0;
    bool fingerDown_ = false;
};

}  // namespace platform::render
