#pragma once

#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace platform {
class SceneObject;
}

// The operations of Korvi::Utils on layout rectangles (platform::ui::RectTransform), in their own
// library, bg_util_ui, because they need the UI toolkit.
namespace Korvi::Utils {

// The width and height of the object's layout rectangle (platform::ui::RectTransform), or none
// when it has none.
std::optional<glm::vec2> LayoutRectSize(const platform::SceneObject& object);

// Scales `image` so that it covers `Canvas`, both measured by their layout rectangles: the local
// scale becomes CoverScale of the two sizes. A null argument, or one without a layout rectangle
// of positive size, leaves the image as it is.
void adjustImageSize(platform::SceneObject* image, platform::SceneObject* Canvas);
// With fx = canvas width / image width and fy = canvas height / image height: (max(fx, fy), fy,
// z), so a wider canvas stretches the image and a taller one scales it uniformly by fy.
glm::vec3 CoverScale(glm::vec2 image, glm::vec2 canvas, float z);

}  // namespace Korvi::Utils
