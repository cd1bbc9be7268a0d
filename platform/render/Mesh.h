#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace platform::render {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
};

// An axis-aligned box; empty until something is added.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    bool empty = true;

    void Encapsulate(const glm::vec3& p);
    void Encapsulate(const Bounds& b);
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
};

// Triangles with per-vertex normals and texture coordinates. Sub-meshes are index ranges drawn
// with the renderer's material of the same index. The renderer uploads a mesh once and again
// only after MarkChanged().
class Mesh {
public:
    struct SubMesh {
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
    };

    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    // Empty: one sub-mesh over all indices.
    std::vector<SubMesh> subMeshes;

    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    std::uint64_t version() const { return version_; }
    // Recomputes the bounds and makes the renderer upload the mesh again.
    void MarkChanged();
    std::size_t SubMeshCount() const { return subMeshes.empty() ? 1 : subMeshes.size(); }
    SubMesh GetSubMesh(std::size_t i) const;

    // Starts a new sub-mesh at the current end of the index list; later triangles go into it.
    void BeginSubMesh();
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    std::uint32_t AddVertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv);

private:
    Bounds bounds_;
    std::uint64_t version_ = 1;
};

// Procedural shapes, centred on the origin, counter-clockwise front faces, +Y up.
namespace meshes {

// uv 0..1 on each face.
std::shared_ptr<Mesh> Box(const glm::vec3& size);
// A box with rounded edges and corners of `radius`, `segments` steps per rounded edge. The six
// faces are laid out in a 3 × 2 texture atlas: top row +X, +Y, +Z; bottom row −X, −Y, −Z (each
// cell's v grows downwards, u to the right when looking at the face from outside).
std::shared_ptr<Mesh> RoundedBox(const glm::vec3& size, float radius, int segments);
// An upright cylinder (axis Y). Sub-mesh 0 is the side, sub-mesh 1 the two caps; `bevel` > 0
// rounds the rim, as on a checker. Cap uv maps the disc onto the unit square.
std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments, float bevel = 0.0f);
// A flat rectangle in the XZ plane facing +Y.
std::shared_ptr<Mesh> Plane(float width, float depth);
// The same rectangle in two sub-meshes that share their edges' vertices: 0 the centred
// rectangle of innerWidth × innerDepth, 1 the frame around it. Lit per vertex, the two join
// without a seam, so they can wear materials that differ only in what the renderer does.
std::shared_ptr<Mesh> FramedPlane(float width, float depth, float innerWidth, float innerDepth);
// A triangle prism lying in the XZ plane for the points of a board: its base edge on z = 0
// (x from −baseWidth/2 to baseWidth/2), its point at z = length, its top at y = height and its
// bottom at y = 0. Not centred: place it by its base.
std::shared_ptr<Mesh> Triangle(float baseWidth, float length, float height);

}  // namespace meshes

}  // namespace platform::render
