/*
 * Builds the table top as one flat grid of vertices, split into a centred rectangle and its
 * surround. Grid lines are laid out first, with extra ones on the rectangle's edges; then each
 * vertex gets its tilted normal, and last the cells are sorted into two index lists. Both lists
 * share the same vertices, so the lighting crosses the border without a seam.
 */
#include "content/game/TableTop.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

namespace singleplayer {

std::shared_ptr<platform::render::Mesh> TableTopMesh(float size, float tile, float shadedWidth,
                                                     float shadedDepth,
                                                     const glm::vec3& lightDirection) {
    // Fine enough steps for the interpolated light to fall off without visible bands.
    constexpr int kSteps = 32;
    auto lines = [&](float inner) {
        std::vector<float> at;
        for (int i = 0; i <= kSteps; ++i)
            at.push_back(size * (static_cast<float>(i) / kSteps - 0.5f));
        at.push_back(-inner * 0.5f);
        at.push_back(inner * 0.5f);
        std::sort(at.begin(), at.end());
        // Of two lines closer than 0.1 mm one is dropped, as the pair would make a strip of sliver
        // triangles.
        at.erase(std::unique(at.begin(), at.end(),
                             [](float a, float b) { return std::abs(a - b) < 1e-4f; }),
                 at.end());
        return at;
    };
    const std::vector<float> xs = lines(shadedWidth), zs = lines(shadedDepth);
    glm::vec3 away{lightDirection.x, 0.0f, lightDirection.z};
    // A light shining straight down has no horizontal part to normalize, so +Z stands in.
    away = glm::length(away) > 1e-4f ? glm::normalize(away) : glm::vec3(0.0f, 0.0f, 1.0f);

    auto mesh = std::make_shared<platform::render::Mesh>();
    for (float z : zs) {
        for (float x : xs) {
            // 0 over the board, 1 where the picture's corners reach; wider than deep, as a
            // screen is.
            const float r = std::hypot(x / 1.9f, z / 1.35f);
            const float t = std::clamp((r - 0.3f) / 0.75f, 0.0f, 1.0f);
            // Smoothstep, capped at 0.9 so that the normal keeps an upward part: x = 1.2825, z = 0
            // gives r = 0.675, t = 0.5, lean = 0.45.
            const float lean = t * t * (3.0f - 2.0f * t) * 0.9f;
            const glm::vec3 n = glm::normalize(glm::vec3(0, 1, 0) * (1.0f - lean) + away * lean);
            mesh->AddVertex({x, 0.0f, z}, n, {x / tile, z / tile});
        }
    }
    const auto columns = static_cast<std::uint32_t>(xs.size());
    // Testing the cell's centre keeps rounding at the rectangle's edges from misplacing a cell.
    auto inside = [&](std::size_t i, std::size_t j) {
        const float cx = (xs[i] + xs[i + 1]) * 0.5f, cz = (zs[j] + zs[j + 1]) * 0.5f;
        return std::abs(cx) < shadedWidth * 0.5f && std::abs(cz) < shadedDepth * 0.5f;
    };
    for (bool shaded : {true, false}) {
        mesh->BeginSubMesh();
        for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
            for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
                if (inside(i, j) != shaded) continue;
                const auto a =
                    static_cast<std::uint32_t>(j) * columns + static_cast<std::uint32_t>(i);
                // Wound so that the face normal points to +Y.
                mesh->AddTriangle(a, a + columns, a + 1);
                mesh->AddTriangle(a + 1, a + columns, a + columns + 1);
            }
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace singleplayer
