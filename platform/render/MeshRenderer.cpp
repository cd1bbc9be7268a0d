/*
 * Answers two queries about a mesh in the scene: which material a sub-mesh uses, and which
 * world-space box encloses its transformed local bounds.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/SceneObject.h"

namespace platform::render {

const Material* MeshRenderer::MaterialFor(std::size_t subMesh) const {
    if (materials.empty()) return nullptr;
    return materials[std::min(subMesh, materials.size() - 1)].get();
}

Bounds MeshRenderer::WorldBounds() const {
    Bounds out;
    if (!mesh || mesh->bounds().empty) return out;
    const glm::mat4 m = object().WorldMatrix();
    const Bounds& b = mesh->bounds();
    // Bits 0, 1 and 2 of i pick max over min on x, y and z: 5 gives (max, min, max).
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner{(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                               (i & 4) ? b.max.z : b.min.z};
        out.Encapsulate(glm::vec3(m * glm::vec4(corner, 1.0f)));
    }
    return out;
}

}  // namespace platform::render
