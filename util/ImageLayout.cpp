/*
 * Makes an image cover a canvas by deriving its local scale from the sizes of their two layout
 * rectangles.
 */
#include "util/ImageLayout.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace Korvi::Utils {

std::optional<glm::vec2> LayoutRectSize(const platform::SceneObject& object) {
    if (auto* rt = object.GetComponent<platform::ui::RectTransform>()) return rt->size();
    return std::nullopt;
}

glm::vec3 CoverScale(glm::vec2 image, glm::vec2 canvas, float z) {
    // Both image sides must be non-zero, which adjustImageSize checks first. A 100 x 100 image on
    // a 200 x 100 canvas gives fx 2, fy 1 and the scale (2, 1, z); on a 100 x 200 canvas, fx 1, fy
    // 2 and (2, 2, z).
    const float fx = 1.0f / (image.x / canvas.x);
    const float fy = 1.0f / (image.y / canvas.y);
    return glm::vec3(std::max(fx, fy), fy, z);
}

void adjustImageSize(platform::SceneObject* image, platform::SceneObject* Canvas) {
    if (!image || !Canvas) return;
    const auto imageSize = LayoutRectSize(*image);
    const auto canvasSize = LayoutRectSize(*Canvas);
    // A zero size would make an infinite or zero scale; such an image is left alone.
    if (!imageSize || !canvasSize || imageSize->x <= 0 || imageSize->y <= 0 || canvasSize->x <= 0 ||
        canvasSize->y <= 0) {
        return;
    }
    glm::vec3& scale = image->transform.localScale;
    scale = CoverScale(*imageSize, *canvasSize, scale.z);
}

}  // namespace Korvi::Utils
