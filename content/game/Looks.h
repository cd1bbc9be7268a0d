#pragma once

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
