#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform::render {

// Draws a mesh at its object's transform, one material per sub-mesh (the last material serves
// the sub-meshes beyond the list). Switching the component off hides the mesh; a highlight with
// show-when-hidden still outlines it then.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> material)
        : mesh(std::move(m)), materials{std::move(material)} {}

    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
    bool castShadows = true;
    bool receiveShadows = true;

    // The single material of the renderer, replacing the list (as the game's checker looks do).
    void SetMaterial(std::shared_ptr<Material> material) { materials = {std::move(material)}; }
    const Material* MaterialFor(std::size_t subMesh) const;
    // The mesh's box in world space (empty without a mesh).
    Bounds WorldBounds() const;
};

}  // namespace platform::render
