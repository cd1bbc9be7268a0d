#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/render/Material.h"

// Procedural pictures of the test board: wood, the dice faces, the checkers' tops.
namespace testboard {

struct WoodLook {
    glm::vec3 light{0.60f, 0.38f, 0.20f};  // sRGB 0..1
    glm::vec3 dark{0.36f, 0.20f, 0.10f};
    float rings = 9.0f;     // growth rings across the picture
    float waviness = 1.6f;  // how much the grain meanders
    std::uint32_t seed = 1;
};

// Long grain runs along u (the picture's width).
std::shared_ptr<platform::render::Image> Wood(int width, int height, const WoodLook& look);
// The six faces of a die in the 3 × 2 atlas of meshes::RoundedBox; `valueOfCell` gives the
// number for each cell in atlas order (+X, +Y, +Z, −X, −Y, −Z).
std::shared_ptr<platform::render::Image> DiceFaces(int cellSize, const int (&valueOfCell)[6],
                                                   const glm::vec3& body, const glm::vec3& pip);
// The cloth of the table, `size` metres square, lit as it will look (the table is drawn unlit):
// felt with a soft shadow under a board of `boardSize` (x, z) in its middle, darkening toward
// its border to `edge` × color there.
std::shared_ptr<platform::render::Image> TableCloth(int pixels, float size, glm::vec2 boardSize,
                                                    const glm::vec3& color, float edge);
// Concentric turned rings on a checker's top, the disc filling the picture.
std::shared_ptr<platform::render::Image> CheckerTop(int size, const glm::vec3& color);

}  // namespace testboard
