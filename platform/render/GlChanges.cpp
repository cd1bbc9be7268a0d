#include "platform/render/GlRendererImpl.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/core/SceneObject.h"

namespace platform::render::gl {

namespace {

// Pixels around a thing's projected box: its edge pixels are blended with what lies behind.
constexpr int kPixelMargin = 2;
// The shadow map's bilinear comparison widens a shadow by a texel or so, and the depth bias
// moves it: a centimetre in the world covers both at any extent the scene uses.
constexpr float kShadowMargin = 0.01f;

}  // namespace

void GlRendererImpl::AddMaterial(Hasher& h, const Material* m) {
    h.Add(m);
    if (!m) return;
    h.Add(m->baseColor, m->specular, m->shininess, m->metallic, m->emission, m->transparent,
          m->unlit, m->receiveShadows, m->texture.get());
    if (m->texture) h.Add(m->texture->version());
}

void GlRendererImpl::AddRenderer(Hasher& h, const MeshRenderer& r) {
    h.Add(r.mesh.get(), r.mesh->version(), r.receiveShadows);
    for (const auto& m : r.materials)
        AddMaterial(h, m.get());
}

std::uint64_t GlRendererImpl::LookHash(const MeshRenderer& r, const Instance& inst) {
    Hasher h;
    AddRenderer(h, r);
    h.Add(r.castShadows);
    h.Add(inst);
    return h.value;
}

std::uint64_t GlRendererImpl::ViewHash(glm::ivec2 size, const glm::vec4& bg, bool haveCamera,
                                       const DirectionalLight* light) const {
    Hasher h;
    h.Add(size, bg, haveCamera, viewCovered_);
    if (haveCamera) h.Add(viewProj_, cameraPos_);
    if (light)
        h.Add(light->Direction(), light->color * light->intensity, light->ambientSky,
              light->ambientGround, light->shadowStrength, light->shadows, light->shadowExtent,
              light->shadowFocus);
    return h.value;
}

ScreenRect GlRendererImpl::ProjectedRect(const Bounds& b, bool withShadow, glm::ivec2 size,
                                         const DirectionalLight* light, float floorY) const {
    const ScreenRect all{0, 0, size.x, size.y};
    if (b.empty) return {};
    glm::vec3 points[16];
    int n = 0;
    for (int c = 0; c < 8; ++c)
        points[n++] = {(c & 1) ? b.max.x : b.min.x, (c & 2) ? b.max.y : b.min.y,
                       (c & 4) ? b.max.z : b.min.z};
    if (withShadow && light) {
        // A shadow falls along the light, onto something between the caster and the lowest
        // thing drawn: the box pushed down along the light to that height holds it.
        const glm::vec3 dir = light->Direction();
        if (dir.y > -0.05f) return all;
        for (int c = 0; c < 8; ++c) {
            const glm::vec3 p = points[c];
            const float t = std::max(p.y - floorY, 0.0f) / -dir.y;
            points[n++] = p + dir * t;
        }
    }
    const float margin = withShadow ? kShadowMargin : 0.0f;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < (margin > 0.0f ? 8 : 1); ++c) {
            const glm::vec3 d =
                margin > 0.0f ? glm::vec3((c & 1) ? margin : -margin, (c & 2) ? margin : -margin,
                                          (c & 4) ? margin : -margin)
                              : glm::vec3(0.0f);
            const glm::vec4 clip = viewProj_ * glm::vec4(points[i] + d, 1.0f);
            // Behind the camera or on its plane: its projection is unbounded.
            if (clip.w <= 1e-4f) return all;
            const float sx = (clip.x / clip.w * 0.5f + 0.5f) * float(size.x);
            const float sy = (clip.y / clip.w * 0.5f + 0.5f) * float(size.y);
            x0 = std::min(x0, sx);
            y0 = std::min(y0, sy);
            x1 = std::max(x1, sx);
            y1 = std::max(y1, sy);
        }
    ScreenRect r{int(std::floor(x0)) - kPixelMargin, int(std::floor(y0)) - kPixelMargin,
                 int(std::ceil(x1)) + kPixelMargin, int(std::ceil(y1)) + kPixelMargin};
    r.x0 = std::clamp(r.x0, 0, size.x);
    r.y0 = std::clamp(r.y0, 0, size.y);
    r.x1 = std::clamp(r.x1, 0, size.x);
    r.y1 = std::clamp(r.y1, 0, size.y);
    return r.Empty() ? ScreenRect{} : r;
}

void GlRendererImpl::FindChanges(glm::ivec2 size, const DirectionalLight* light, bool shadows) {
    ++drawnFrame_;
    changed_ = {};
    moving_ = {};
    inLayer_.clear();
    float floorY = 0.0f;
    bool first = true;
    for (const DrawnItem& item : drawnItems_) {
        if (item.bounds.empty) continue;
        floorY = first ? item.bounds.min.y : std::min(floorY, item.bounds.min.y);
        first = false;
    }
    for (const DrawnItem& item : drawnItems_) {
        const ScreenRect rect =
            ProjectedRect(item.bounds, shadows && item.caster, size, light, floorY);
        auto [it, fresh] = drawn_.try_emplace(item.key);
        Drawn& d = it->second;
        // Its rectangle alone can change without the thing: a shadow's reach follows the lowest
        // thing drawn, and a checker lifted or a selector shown beside the board moved every
        // still caster's rectangle, which repainted two thirds of the scene. Unmoved and
        // unchanged, it looks as it did, under a view and a light that are the same (else the
        // whole scene is drawn); its shadow on whatever lies below is redrawn with that.
        const bool same = !fresh && d.look == item.look && d.bounds.empty == item.bounds.empty &&
                          d.bounds.min == item.bounds.min && d.bounds.max == item.bounds.max;
        if (!same) changed_ = Union(changed_, Union(fresh ? ScreenRect{} : d.rect, rect));
        // Come and still, it stands at rest: a scene mostly appears all at once and then stays.
        if (fresh)
            d.stillSince = drawnFrame_ - kSettleFrames;
        else if (!same)
            d.stillSince = drawnFrame_;
        NoteLayer(item, d, rect);
        d.look = item.look;
        d.bounds = item.bounds;
        d.rect = rect;
        d.frame = drawnFrame_;
    }
    // What was drawn last frame and is not now leaves a hole to fill.
    for (auto it = drawn_.begin(); it != drawn_.end();) {
        if (it->second.frame == drawnFrame_) {
            ++it;
            continue;
        }
        changed_ = Union(changed_, it->second.rect);
        it = drawn_.erase(it);
    }
    EndLayerNotes();
    drawnItems_.clear();
}

}  // namespace platform::render::gl
