#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

// The materials of the game scene, made procedurally: wood for the board, the dice faces and
// one look per checker set of the dictionary.
namespace singleplayer {

std::shared_ptr<platform::render::Material> MakeMaterial(const glm::vec3& color, float specular,
                                                         float shininess);
// The colours of the playing field, sRGB. Teal felt, sand and plum points: hues and lightnesses
// that none of the checker sets takes, so every set reads on every point.
struct BoardPalette {
    glm::vec3 felt, lightPoint, darkPoint, pointBorder;
};
const BoardPalette& Palette();

// Where the points lie on the field, metres, the field's centre at the origin.
struct FieldLayout {
    float width = 0.0f, depth = 0.0f;
    // Columns 1...12 from the near right-hand corner as the player sees it (world +x first).
    std::array<float, 12> columnX{};
    float pointWidth = 0.0f, pointLength = 0.0f;
    // The bar's width: the frame and the bar shade the felt along their edges.
    float barWidth = 0.0f;
};
// The field seen from above: felt, the 24 points with a fine border, and the soft shade of the
// frame and the bar along their edges. u runs along x, v along z (v = 0 at the near edge).
// Drawn once per layout and shared.
std::shared_ptr<platform::render::Image> FieldImage(const FieldLayout& layout, int texelsPerMetre);
// The felt floor of a tray `width` × `depth` metres, shaded towards its walls.
std::shared_ptr<platform::render::Image> TrayFeltImage(float width, float depth,
                                                       int texelsPerMetre);
// Table-top planks running along u that tile seamlessly both ways.
std::shared_ptr<platform::render::Image> TableImage(int size, unsigned seed);
// Wood grain running along the picture's width.
std::shared_ptr<platform::render::Image> WoodImage(int width, int height, const glm::vec3& light,
                                                   const glm::vec3& dark, unsigned seed);
// The die faces in the atlas order of meshes::RoundedBox (+X, +Y, +Z, -X, -Y, -Z).
std::shared_ptr<platform::render::Image> DiceImage(int cell, const int (&valueOfCell)[6]);
// A glowing spot for hint markers and the bear-off area.
std::shared_ptr<platform::render::Material> GlowMaterial(const glm::vec3& color, float alpha);

// The look of a checker set by its sprite name ("classic_white", "ruby" ...): the set's sprite
// drawing on the top, its highlight by material; names without a look of their own get a
// colour derived from the name.
std::shared_ptr<platform::render::Material> CheckerMaterial(const std::string& setName);
// A checker of the given size whose texture coordinates look down on it, for CheckerMaterial.
std::shared_ptr<platform::render::Mesh> CheckerMesh(float radius, float thickness);
// The checker set names in dictionary order, as shipped.
const std::vector<std::string>& DefaultCheckerSets();

}  // namespace singleplayer
