/*
 * Builds procedural meshes on the CPU and checks their geometry without drawing them. The first
 * test runs a table of shapes through one loop that compares winding with the stored normals,
 * limits zero-area triangles and measures the bounds. The second takes the framed plane apart by
 * sub-mesh and uses areas to show that frame and centre fill the rectangle. Both read triangles as
 * consecutive index triples into the vertex array.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/geometric.hpp>

#include "platform/render/Mesh.h"

namespace platform::render {
namespace {

// Back faces are culled: a triangle wound the wrong way is a hole in the model.
TEST(ProceduralMeshes, EveryTriangleFacesOutwardAndBoundsFitTheSize) {
    // The size is the full extent on each axis, not a half extent: the cylinder of radius 0.04 and
    // height 0.016 expects 0.08 by 0.016 by 0.08.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Mesh>()> make;
        glm::vec3 size;
    };
    const Case cases[] = {
        {"box",
         [] {
             return meshes::Box({0.2f, 0.1f, 0.4f});
         },
         {0.2f, 0.1f, 0.4f}},
        {"rounded box", [] { return meshes::RoundedBox(glm::vec3(0.04f), 0.006f, 4); },
         glm::vec3(0.04f)},
        {"flat rounded box",
         [] {
             return meshes::RoundedBox({1.0f, 0.03f, 0.06f}, 0.006f, 2);
         },
         {1.0f, 0.03f, 0.06f}},
        {"cylinder",
         [] { return meshes::Cylinder(0.04f, 0.016f, 32, 0.004f); },
         {0.08f, 0.016f, 0.08f}},
        {"prism", [] { return meshes::Triangle(0.08f, 0.4f, 0.002f); }, {0.08f, 0.002f, 0.4f}},
        {"plane", [] { return meshes::Plane(2.0f, 1.0f); }, {2.0f, 0.0f, 1.0f}},
        {"framed plane",
         [] { return meshes::FramedPlane(2.0f, 1.0f, 0.5f, 0.25f); },
         {2.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = c.make();
        // The loop reads three indices per step, so a leftover index would send it past the end;
        // the assertion stops the test first.
        ASSERT_EQ(mesh->indices.size() % 3, 0u);
        const glm::vec3 centre = mesh->bounds().Center();
        int inward = 0, degenerate = 0;
        for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
            const Vertex& a = mesh->vertices[mesh->indices[i]];
            const Vertex& b = mesh->vertices[mesh->indices[i + 1]];
            const Vertex& d = mesh->vertices[mesh->indices[i + 2]];
            const glm::vec3 n = glm::cross(b.position - a.position, d.position - a.position);
            // A triangle without area has no facing: its dot product would be 0 and count as
            // inward, so it is tallied apart.
            if (glm::length(n) < 1e-12f) {
                ++degenerate;
                continue;
            }
            // Summing the three normals tests the face against their average direction, which
            // suits smooth shading where corner normals differ. Flat meshes skip the centre test
            // below, since their centre lies in their own plane.
            if (glm::dot(n, a.normal + b.normal + d.normal) <= 0.0f) ++inward;
            // Convex shapes: the face normal points away from the centre as well.
            if (c.size.y > 0.0f &&
                glm::dot(n, (a.position + b.position + d.position) / 3.0f - centre) < 0.0f)
                ++inward;
        }
        EXPECT_EQ(inward, 0);
        // At most one triangle in ten may be degenerate: 12 triangles allow one, not two.
        EXPECT_LE(degenerate * 10, int(mesh->indices.size() / 3)) << "few slivers";
        const glm::vec3 size = mesh->bounds().Size();
        EXPECT_NEAR(size.x, c.size.x, 1e-5f);
        EXPECT_NEAR(size.y, c.size.y, 1e-5f);
        EXPECT_NEAR(size.z, c.size.z, 1e-5f);
        for (const Vertex& v : mesh->vertices)
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
    }
}

// The renderer takes a flat mesh to fill its bounds' rectangle: the frame and the centre tile it
// without a gap or an overlap, each sub-mesh over its own part.
TEST(ProceduralMeshes, FramedPlaneTilesItsRectangleWithTheCentreApart) {
    auto mesh = meshes::FramedPlane(2.0f, 1.0f, 0.5f, 0.25f);
    ASSERT_EQ(mesh->SubMeshCount(), 2u);
    // Half the cross product's length is a triangle's area, whichever way it is wound.
    auto area = [&](std::size_t s) {
        const Mesh::SubMesh sub = mesh->GetSubMesh(s);
        float sum = 0.0f;
        for (std::uint32_t i = sub.firstIndex; i < sub.firstIndex + sub.indexCount; i += 3) {
            const glm::vec3 a = mesh->vertices[mesh->indices[i]].position;
            const glm::vec3 b = mesh->vertices[mesh->indices[i + 1]].position;
            const glm::vec3 c = mesh->vertices[mesh->indices[i + 2]].position;
            sum += glm::length(glm::cross(b - a, c - a)) * 0.5f;
        }
        return sum;
    };
    // Sub-mesh 0 is the centre, 0.125 in area, which leaves 1.875 of the full 2.0 to the frame.
    EXPECT_NEAR(area(0), 0.5f * 0.25f, 1e-5f);
    EXPECT_NEAR(area(0) + area(1), 2.0f * 1.0f, 1e-5f);
    const Mesh::SubMesh centre = mesh->GetSubMesh(0);
    // Area alone would not notice a shifted centre, so each corner must also lie within half the
    // centre's width and depth of the origin.
    for (std::uint32_t i = centre.firstIndex; i < centre.firstIndex + centre.indexCount; ++i) {
        const glm::vec3 p = mesh->vertices[mesh->indices[i]].position;
        EXPECT_LE(std::abs(p.x), 0.25f + 1e-6f);
        EXPECT_LE(std::abs(p.z), 0.125f + 1e-6f);
    }
}

}  // namespace
}  // namespace platform::render
