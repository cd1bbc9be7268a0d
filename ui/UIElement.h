#pragma once

#include "ui/KorviObject.h"

// Base of every interface element.
class UIElement : public KorviObject {
public:
    UIElement() = default;

    // Shows or hides the element's own object with all its descendants.
    void SetActive(bool active);
};
