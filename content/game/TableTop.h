#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "platform/render/Mesh.h"

namespace singleplayer {

// A square table top `size` metres across in the XZ plane, facing +Y, its texture repeating
// every `tile` metres. Sub-mesh 0 is the centred `shadedWidth` × `shadedDepth` rectangle that
// shadows can reach, sub-mesh 1 the rest. Lighting is worked out per vertex, so the normals lean
// away from the light (`lightDirection`, where the light shines to) the farther a vertex lies
// from the centre: the table darkens smoothly towards its edges, a lamp's pool of light for
// the cost of none.
std::shared_ptr<platform::render::Mesh> TableTopMesh(float size, float tile, float shadedWidth,
                                                     float shadedDepth,
                                                     const glm::vec3& lightDirection);

}  // namespace singleplayer
