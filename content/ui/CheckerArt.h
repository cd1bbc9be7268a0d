#pragma once

#include <optional>
#include <string>

#include <glm/vec4.hpp>

#include "content/ui/Raster.h"

namespace content::ui {

// What a checker set is made of. The sprite and the 3D material are both drawn from it, so the
// checker on the board is the one the player picked in the menu.
struct CheckerLook {
    enum class Finish { Lacquer, Gem, Marble, Ivory, Banded, Pearl, Metal };
    glm::vec4 base;  // the top's main colour
    glm::vec4 rim;   // the raised rim and the inlay
    Finish finish;
    // The highlight of the 3D material: strength, tightness, tint by the base colour.
    float specular;
    float shininess;
    float metallic;
};

// The look designed for a set by its picture name, if it has one.
std::optional<CheckerLook> DesignedCheckerLook(const std::string& name);
// The designed look, or for a name without one a lacquer in a colour derived from the name, so
// a new dictionary row still draws.
CheckerLook CheckerLookOf(const std::string& name);

// The checker's top seen from above, its disc filling a `size` square. Unlit, it is the colour
// of the material alone (the scene's lights do the rest); lit, it carries the light from the
// upper left and a drop shadow, as a picture in the menus.
Raster DrawCheckerTop(const std::string& name, int size, bool lit);

}  // namespace content::ui
