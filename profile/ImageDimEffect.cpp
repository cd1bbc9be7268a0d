/*
 * Multiplies the image's colour by tint on enable and restores the saved colour on disable;
 * applied_ keeps a repeated enable from saving the dimmed colour.
 */
#include "profile/ImageDimEffect.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"

void ImageDimEffect::OnEnable() {
    auto* image = object().GetComponent<platform::ui::Image>();
    if (!image || applied_) return;
    original_ = image->color;
    image->color = original_ * tint;
    applied_ = true;
}

void ImageDimEffect::OnDisable() {
    auto* image = object().GetComponent<platform::ui::Image>();
    if (!image || !applied_) return;
    image->color = original_;
    applied_ = false;
}
