/*
 * Passes an element's visibility on to its scene object.
 */
#include "ui/UIElement.h"

void UIElement::SetActive(bool active) {
    object().SetActive(active);
}
