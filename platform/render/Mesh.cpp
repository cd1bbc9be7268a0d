/*
 * Builds indexed triangle meshes and keeps their bounds and sub-mesh ranges in step. A shape
 * builder appends the vertices of a part, joins them by index into triangles, and ends by
 * recalculating the bounds, because adding a vertex leaves those untouched. Where a shape takes
 * several materials, its builder opens a sub-mesh before adding the triangles that belong to it.
 * Parts that meet at a hard edge get vertices of their own, so each keeps its own normal.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace platform::render {

void Bounds::Encapsulate(const glm::vec3& p) {
    // The first point sets both corners; otherwise the default zeros would pull the origin into
    // the box. Adding (2,3,4) and then (1,5,4) gives min (1,3,4) and max (2,5,4).
    if (empty) {
        min = max = p;
        empty = false;
        return;
    }
    min = glm::min(min, p);
    max = glm::max(max, p);
}

void Bounds::Encapsulate(const Bounds& b) {
    // An empty box still holds zero corners, which must not count as points.
    if (b.empty) return;
    Encapsulate(b.min);
    Encapsulate(b.max);
}

void Mesh::RecalculateBounds() {
    // Starting from an empty box lets the bounds shrink as well as grow after vertices were moved
    // or removed.
    bounds_ = Bounds{};
    for (const Vertex& v : vertices)
        bounds_.Encapsulate(v.position);
}

void Mesh::MarkChanged() {
    RecalculateBounds();
    ++version_;
}

Mesh::SubMesh Mesh::GetSubMesh(std::size_t i) const {
    // Without explicit sub-meshes the whole index list is returned whatever `i` is; with them, an
    // index past the end throws std::out_of_range.
    if (subMeshes.empty()) return {0, static_cast<std::uint32_t>(indices.size())};
    return subMeshes.at(i);
}

void Mesh::BeginSubMesh() {
    // The range starts with a count of 0 and grows in AddTriangle. Triangles added before the
    // first call fall outside every range, so a mesh with sub-meshes must call this before its
    // first triangle.
    subMeshes.push_back({static_cast<std::uint32_t>(indices.size()), 0});
}

void Mesh::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.insert(indices.end(), {a, b, c});
    if (!subMeshes.empty()) subMeshes.back().indexCount += 3;
}

std::uint32_t Mesh::AddVertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    vertices.push_back({p, n, uv});
    return static_cast<std::uint32_t>(vertices.size() - 1);
}

namespace meshes {
namespace {

// The six faces of a cube: outward normal, and the face's u and v axes seen from outside (v
// pointing down the face, so images appear upright).
struct Face {
    glm::vec3 normal, u, v;
    int atlasColumn, atlasRow;
};
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}, 0, 0},   // +X
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 1, 0},     // +Y
    {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}, 2, 0},    // +Z
    {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}, 0, 1},   // -X
    {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}, 1, 1},   // -Y
    {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}, 2, 1},  // -Z
};

// Counter-clockwise seen from outside, given u × v points inward (v runs down).
void AddGridFace(Mesh& mesh, int n, const auto& vertexAt) {
    // Taken before any vertex is added, so the indices stay right when the mesh already holds
    // other faces. `vertexAt` must append exactly one vertex per call, as the index arithmetic
    // below counts on (n + 1) vertices in each row.
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i)
            vertexAt(i, j);
    }
    const auto row = static_cast<std::uint32_t>(n + 1);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            // The cell's corners: a and b on this row, c and d below them. With n = 1 and base 4
            // they are 4, 5, 6, 7, giving triangles 4-6-5 and 5-6-7.
            const std::uint32_t a = base + j * row + i, b = a + 1, c = a + row, d = c + 1;
            mesh.AddTriangle(a, c, b);
            mesh.AddTriangle(b, c, d);
        }
    }
}

}  // namespace

std::shared_ptr<Mesh> Box(const glm::vec3& size) {
    auto mesh = std::make_shared<Mesh>();
    const glm::vec3 h = size * 0.5f;
    for (const Face& f : kFaces) {
        AddGridFace(*mesh, 1, [&](int i, int j) {
            // Maps i and j from 0..1 to -1..1 along the face axes, then scales the unit cube to
            // the half-size. For size (2,4,6), corner (0,0) of the +X face lands at (1,2,3).
            const glm::vec3 p = (f.normal + f.u * (2.0f * i - 1.0f) + f.v * (2.0f * j - 1.0f)) * h;
            mesh->AddVertex(p, f.normal, {float(i), float(j)});
        });
    }
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> RoundedBox(const glm::vec3& size, float radius, int segments) {
    auto mesh = std::make_shared<Mesh>();
    const glm::vec3 h = size * 0.5f;
    // A radius above the smallest half-size would make `inner` negative and turn the clamp range
    // below inside out.
    radius = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    segments = std::max(segments, 1);
    const glm::vec3 inner = h - glm::vec3(radius);
    // Coordinates along one face axis of half-extent `half`: one flat span in the middle and
    // `segments` steps of equal angle over each rounded edge (a face covers 45° of the edge,
    // its neighbour the other 45°).
    auto axisSteps = [&](float half) {
        std::vector<float> steps;
        for (int k = 0; k <= segments; ++k) {
            // The tangent spaces the points so that, once projected onto the rounding, they lie at
            // equal angles. With half 1, radius 0.5 and one segment the steps are -1, -0.5, 0.5,
            // 1.
            const float angle = glm::quarter_pi<float>() * (1.0f - float(k) / segments);
            steps.push_back(-half + radius * (1.0f - std::tan(angle)));
        }
        for (int k = segments; k >= 0; --k)
            steps.push_back(-steps[k]);
        return steps;
    };
    for (const Face& f : kFaces) {
        // Each face axis is a signed unit axis, so the dot product picks one component of the
        // half-size and abs drops the sign.
        const float hu = std::abs(glm::dot(f.u, h)), hv = std::abs(glm::dot(f.v, h));
        const float hn = std::abs(glm::dot(f.normal, h));
        const std::vector<float> us = axisSteps(hu), vs = axisSteps(hv);
        // The number of steps depends on `segments` alone, so `us` and `vs` have equal length and
        // one count serves both directions.
        const int count = static_cast<int>(us.size()) - 1;
        AddGridFace(*mesh, count, [&](int i, int j) {
            glm::vec3 p = f.normal * hn + f.u * us[i] + f.v * vs[j];
            // The nearest point of the inner box is the centre of the rounding. Pushing out from
            // it by the radius leaves the flat middle in place and bends edges and corners, and
            // the push direction is also the normal.
            const glm::vec3 clamped = glm::clamp(p, -inner, inner);
            glm::vec3 normal = p - clamped;
            const float len = glm::length(normal);
            // With radius 0 the point coincides with its clamped copy and there is no direction to
            // normalise, so the face normal stands in.
            normal = len > 1e-6f ? normal / len : f.normal;
            p = clamped + normal * radius;
            // Texture coordinates come from the flat grid position, before rounding, so each face
            // fills its atlas cell exactly. The middle of +Z, in column 2 and row 0, gets (2.5/3,
            // 0.5/2).
            const glm::vec2 cell{(us[i] / hu + 1.0f) * 0.5f, (vs[j] / hv + 1.0f) * 0.5f};
            const glm::vec2 uv{(f.atlasColumn + cell.x) / 3.0f, (f.atlasRow + cell.y) / 2.0f};
            mesh->AddVertex(p, normal, uv);
        });
    }
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments, float bevel) {
    auto mesh = std::make_shared<Mesh>();
    segments = std::max(segments, 3);
    // Keeps the cap radius from going negative and the two bevels from overlapping at half height.
    bevel = std::clamp(bevel, 0.0f, std::min(radius, height * 0.5f));
    const float hh = height * 0.5f;
    // Profile of the side from the bottom rim to the top rim: (radius, y, normal r, normal y).
    struct P {
        float r, y, nr, ny;
    };
    std::vector<P> profile;
    // A bevel gives three profile points per rim, a sharp rim only one: six rings or two.
    const int bevelSteps = bevel > 0.0f ? 2 : 0;
    for (int k = 0; k <= bevelSteps; ++k) {  // bottom bevel: from facing down to facing out
        const float a =
            bevelSteps ? -glm::half_pi<float>() + k * glm::half_pi<float>() / bevelSteps : 0.0f;
        // A quarter circle around the bevel's centre. Radius 1, height 1 and bevel 0.1 give radii
        // 0.9, 0.971, 1 at y -0.5, -0.471, -0.4, so the first ring meets the edge of the bottom
        // cap.
        profile.push_back({radius - bevel + bevel * std::cos(a), -hh + bevel + bevel * std::sin(a),
                           std::cos(a), std::sin(a)});
    }
    for (int k = 0; k <= bevelSteps; ++k) {  // top bevel: from facing out to facing up
        const float a = bevelSteps ? k * glm::half_pi<float>() / bevelSteps : 0.0f;
        profile.push_back({radius - bevel + bevel * std::cos(a), hh - bevel + bevel * std::sin(a),
                           std::cos(a), std::sin(a)});
    }
    mesh->BeginSubMesh();
    const auto rings = static_cast<std::uint32_t>(profile.size());
    const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
    // Runs one column past the last segment: it repeats the first position with u = 1, so the
    // texture does not run backwards across the seam.
    for (int s = 0; s <= segments; ++s) {
        const float a = glm::two_pi<float>() * s / segments;
        const float c = std::cos(a), sn = std::sin(a);
        for (std::uint32_t k = 0; k < rings; ++k) {
            const P& p = profile[k];
            mesh->AddVertex({c * p.r, p.y, sn * p.r},
                            glm::normalize(glm::vec3(c * p.nr, p.ny, sn * p.nr)),
                            {float(s) / segments, (p.y + hh) / height});
        }
    }
    for (int s = 0; s < segments; ++s) {
        for (std::uint32_t k = 0; k + 1 < rings; ++k) {
            // Vertices are stored column by column, so +1 climbs one ring and +rings moves to the
            // next column. With two rings, segment 1 uses 2, 3, 4 and 5.
            const std::uint32_t a = base + s * rings + k, b = a + 1, c = a + rings, d = c + 1;
            mesh->AddTriangle(a, b, c);
            mesh->AddTriangle(b, d, c);
        }
    }
    mesh->BeginSubMesh();
    const float capRadius = radius - bevel;
    for (int side = 0; side < 2; ++side) {
        const float y = side ? hh : -hh;
        const glm::vec3 n{0.0f, side ? 1.0f : -1.0f, 0.0f};
        // The caps have their own vertices, since their normals point straight up or down and
        // their texture coordinates map a disc.
        const std::uint32_t centre = mesh->AddVertex({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            const float a = glm::two_pi<float>() * s / segments;
            const float c = std::cos(a), sn = std::sin(a);
            mesh->AddVertex({c * capRadius, y, sn * capRadius}, n,
                            {0.5f + 0.5f * c, 0.5f + 0.5f * sn});
        }
        for (int s = 0; s < segments; ++s) {
            // The rim starts right after the centre vertex. The angle runs from +X towards +Z,
            // which is clockwise seen from above, so the top cap swaps a and b to face up.
            const std::uint32_t a = centre + 1 + s, b = a + 1;
            if (side)
                mesh->AddTriangle(centre, b, a);
            else
                mesh->AddTriangle(centre, a, b);
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Plane(float width, float depth) {
    auto mesh = std::make_shared<Mesh>();
    const float hw = width * 0.5f, hd = depth * 0.5f;
    const glm::vec3 up{0, 1, 0};
    mesh->AddVertex({-hw, 0, -hd}, up, {0, 0});
    mesh->AddVertex({hw, 0, -hd}, up, {1, 0});
    mesh->AddVertex({-hw, 0, hd}, up, {0, 1});
    mesh->AddVertex({hw, 0, hd}, up, {1, 1});
    // Going from vertex 0 to 2 (+Z) and then to 1 (+X) makes the front face point up.
    mesh->AddTriangle(0, 2, 1);
    mesh->AddTriangle(1, 2, 3);
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> FramedPlane(float width, float depth, float innerWidth, float innerDepth) {
    auto mesh = std::make_shared<Mesh>();
    // The inner size must not exceed the outer one, or the grid lines fall out of order and the
    // cells fold over.
    const float xs[4] = {-width * 0.5f, -innerWidth * 0.5f, innerWidth * 0.5f, width * 0.5f};
    const float zs[4] = {-depth * 0.5f, -innerDepth * 0.5f, innerDepth * 0.5f, depth * 0.5f};
    const glm::vec3 up{0, 1, 0};
    for (float z : zs)
        for (float x : xs)
            mesh->AddVertex({x, 0, z}, up, {x / width + 0.5f, z / depth + 0.5f});
    auto cell = [&](std::uint32_t i, std::uint32_t j) {
        // Vertices lie four to a row, so the centre cell (1,1) starts at 5 and uses 5, 6, 9 and
        // 10.
        const std::uint32_t a = j * 4 + i;
        mesh->AddTriangle(a, a + 4, a + 1);
        mesh->AddTriangle(a + 1, a + 4, a + 5);
    };
    mesh->BeginSubMesh();
    cell(1, 1);
    mesh->BeginSubMesh();
    for (std::uint32_t j = 0; j < 3; ++j)
        for (std::uint32_t i = 0; i < 3; ++i)
            if (i != 1 || j != 1) cell(i, j);
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Triangle(float baseWidth, float length, float height) {
    auto mesh = std::make_shared<Mesh>();
    const float hw = baseWidth * 0.5f;
    const glm::vec3 a{-hw, height, 0}, b{hw, height, 0}, tip{0, height, length};
    const glm::vec3 up{0, 1, 0};
    mesh->AddVertex(a, up, {0, 0});
    mesh->AddVertex(b, up, {1, 0});
    mesh->AddVertex(tip, up, {0.5f, 1});
    mesh->AddTriangle(0, 2, 1);
    // A flat triangle has no side walls, and a zero `down` would leave their normals undefined.
    // The underside gets no face in either case.
    if (height > 0.0f) {
        const glm::vec3 down{0, -height, 0};
        // This order walks the top edge counter-clockwise seen from above, which makes the cross
        // product below point outwards; the modulo closes the loop from b back to a.
        const glm::vec3 corners[3] = {a, tip, b};
        for (int e = 0; e < 3; ++e) {
            const glm::vec3 p = corners[e], q = corners[(e + 1) % 3];
            const glm::vec3 n = glm::normalize(glm::cross(down, q - p));
            const std::uint32_t i = mesh->AddVertex(p, n, {0, 0});
            mesh->AddVertex(q, n, {1, 0});
            mesh->AddVertex(p + down, n, {0, 1});
            mesh->AddVertex(q + down, n, {1, 1});
            mesh->AddTriangle(i, i + 2, i + 1);
            mesh->AddTriangle(i + 1, i + 2, i + 3);
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace meshes
}  // namespace platform::render
