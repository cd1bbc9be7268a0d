/*
 * Routes each SDL event by its type to one Inject call on Input and reports whether it was used.
 * Mouse and touch share the pointer calls, so both must end up in the same pixel space before they
 * are injected. The finger state lasts between calls, so one translator has to see the whole event
 * stream, lifts included.
 */
#include "platform/render/WindowInput.h"

#include <SDL.h>

#include "platform/core/Input.h"

namespace platform::render {
namespace {

bool RepeatsWhenHeld(SDL_Keycode key) {
    // Editing keys repeat inside text fields; everything else acts once per press.
    switch (key) {
        case SDLK_BACKSPACE:
        case SDLK_DELETE:
        case SDLK_LEFT:
        case SDLK_RIGHT:
        case SDLK_UP:
        case SDLK_DOWN:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool EventTranslator::Translate(const SDL_Event& e, Input& input, glm::vec2 pixelScale,
                                glm::vec2 surfaceSize) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return false;
            // With a pixelScale of (2, 2), a click at window position (100, 50) is injected as
            // (200, 100).
            const glm::vec2 p = glm::vec2(float(e.button.x), float(e.button.y)) * pixelScale;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                input.InjectPointerDown(p);
            else
                input.InjectPointerUp(p);
            return true;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            input.InjectPointerMove(glm::vec2(float(e.motion.x), float(e.motion.y)) * pixelScale);
            return true;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
            input.InjectWheel(e.wheel.preciseY);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // On an 800 by 600 surface, a touch at (0.5, 0.25) becomes (400, 150).
            const glm::vec2 p = glm::vec2(e.tfinger.x, e.tfinger.y) * surfaceSize;
            if (e.type == SDL_FINGERDOWN) {
                if (fingerDown_) return false;  // a second finger is not a pointer
                fingerDown_ = true;
                primaryFinger_ = e.tfinger.fingerId;
                input.InjectPointerDown(p);
                return true;
            }
            // primaryFinger_ keeps its old id after the lift, so the id counts just while
            // fingerDown_ is true. Moves and lifts of other fingers end here.
            if (!fingerDown_ || e.tfinger.fingerId != primaryFinger_) return false;
            if (e.type == SDL_FINGERUP) {
                fingerDown_ = false;
                input.InjectPointerUp(p);
            } else {
                input.InjectPointerMove(p);
            }
            return true;
        }
        case SDL_KEYDOWN:
            // A held letter key gives one key-down here; its repeated characters still arrive
            // through SDL_TEXTINPUT.
            if (e.key.repeat && !RepeatsWhenHeld(e.key.keysym.sym)) return false;
            input.InjectKeyDown(e.key.keysym.sym);
            return true;
        case SDL_KEYUP:
            input.InjectKeyUp(e.key.keysym.sym);
            return true;
        case SDL_TEXTINPUT:
            input.InjectText(e.text.text);
            return true;
        default:
            return false;
    }
}

}  // namespace platform::render
