#pragma once

#include <vector>

#include "matchscreen/ScreenLookups.h"
#include "platform/core/Object.h"
#include "ui/KorviBehavior.h"

class GameController;

namespace platform::ui {
class Canvas;
class RectTransform;
class Text;
}  // namespace platform::ui
namespace platform::render {
class Camera;
}  // namespace platform::render

// A number over every stack of `threshold` or more checkers, so tall stacks need no counting:
// each frame the labels go to the screen point over their stack's top checker.
class StackCounts : public KorviBehavior {
public:
    struct Label {
        platform::ui::RectTransform* rect = nullptr;
        platform::ui::Text* text = nullptr;
    };
    platform::ObjectRef<GameController> gameController;
    // The labels to place, children of a full-screen rectangle anchored at its bottom left.
    std::vector<Label> labels;
    std::size_t threshold = 6;

protected:
    void LateUpdate();
    void OnUpdate() override { LateUpdate(); }

private:
    ScreenLookups lookups_;
};
