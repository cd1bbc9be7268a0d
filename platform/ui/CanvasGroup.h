#pragma once

#include "platform/core/Component.h"

namespace platform::ui {

// Group settings of an object and its descendants: the alpha multiplies down the hierarchy;
// `interactable` false makes the buttons and input fields below it ignore the pointer;
// `blocksRaycasts` false lets pointer hits pass through everything below it. A group whose
// alpha (multiplied down) is 0 catches no hits either: an invisible window never takes taps.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace platform::ui
