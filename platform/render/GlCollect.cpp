/*
 * Turns the world's mesh renderers into the lists a frame is drawn from. Collect walks them once
 * and appends opaque and transparent groups, shadow casters, outlines and drawn items, each item
 * with a hash of its look; the caller empties those lists first and sets the view-projection
 * matrix, camera position and culling mask, as Render does. Opaque renderers of equal look are
 * merged by AddToGroup, so that one instanced draw per sub-mesh serves them all. Transparent ones
 * keep a group each, since they have to be ordered by distance.
 */
#include "platform/render/GlRendererImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"

namespace platform::render::gl {

const DirectionalLight* GlRendererImpl::FindLight(World& world) {
    for (const DirectionalLight* l : world.FindComponents<DirectionalLight>())
        if (l->IsActiveAndEnabled()) return l;
    return nullptr;
}

bool GlRendererImpl::Visible(const MeshRenderer& r) const {
    // Tests one bit of the mask: layer 3 passes when the bit worth 8 is set. The mesh test comes
    // first, and Collect relies on it when it uses the mesh unchecked.
    return r.mesh && (cullingMask_ >> (r.object().layer() & 31) & 1u);
}

bool GlRendererImpl::Transparent(const MeshRenderer& r) {
    // The material in slot 0 decides for the whole renderer; having none counts as opaque.
    const Material* m = r.MaterialFor(0);
    return m && m->transparent;
}

void GlRendererImpl::Collect(World& world, bool shadows) {
    glowOf_.clear();
    viewCovered_ = false;
    const glm::mat4 inverseViewProj = glm::inverse(viewProj_);
    std::unordered_map<std::size_t, std::size_t> opaqueIndex;
    for (const HighlightEffect* h : world.FindComponents<HighlightEffect>()) {
        if (!h->IsActiveAndEnabled() || !h->highlighted) continue;
        // emplace keeps the entry already there, so a renderer below two highlighted objects
        // follows the effect found first.
        for (const MeshRenderer* r : h->object().GetComponentsInChildren<MeshRenderer>())
            glowOf_.emplace(r, h);
    }
    // Disabled renderers are found too: a hidden highlighted mesh still has an outline.
    for (const MeshRenderer* r : world.FindComponents<MeshRenderer>()) {
        if (!Visible(*r)) continue;
        Instance inst = MakeInstance(r->object().WorldMatrix(), glm::vec4(0.0f));
        auto glow = glowOf_.find(r);
        if (glow != glowOf_.end()) {
            const HighlightEffect* h = glow->second;
            inst.glow = glm::vec4(glm::vec3(h->innerGlowColor), h->innerGlow * h->innerGlowColor.a);
            // Stands before the enabled test below, or a hidden mesh would lose its outline.
            if (r->enabled() || h->showWhenHidden) {
                outlines_.push_back({r, h, 0});
                Hasher look;
                look.Add(inst.model);
                look.Add(r->enabled());
                look.Add(h->showWhenHidden);
                look.Add(h->outlineColor);
                look.Add(h->outlineWidth);
                look.Add(r->mesh.get());
                look.Add(r->mesh->version());
                // The rims stand out by the width on every side; turned, a box's corner
                // reaches a little further.
                Bounds b = r->WorldBounds();
                // A width of 0.05 pushes each side of the box out by 0.1.
                const float g = h->outlineWidth * 2.0f;
                if (!b.empty) {
                    b.min -= glm::vec3(g);
                    b.max += glm::vec3(g);
                }
                // The address one byte into the renderer gives the outline a key apart from the
                // renderer's own item below. The null renderer keeps it out of the still layer:
                // NoteLayer counts such an item as moving.
                drawnItems_.push_back(
                    {reinterpret_cast<const char*>(r) + 1, look.value, b, false, nullptr});
            }
        }
        if (!r->enabled()) continue;
        const Material* first = r->MaterialFor(0);
        drawnItems_.push_back({r, LookHash(*r, inst), r->WorldBounds(),
                               shadows && r->castShadows && !(first && first->unlit), r});
        if (Transparent(*r)) {
            const glm::vec3 p{inst.model[3]};
            // The squared distance is enough for sorting: an offset of (3, 4, 0) is stored as 25,
            // not 5.
            transparent_.push_back({r, {inst}, {r}, 0, glm::dot(p - cameraPos_, p - cameraPos_)});
            continue;
        }
        Group& group = AddToGroup(opaque_, opaqueIndex, true, r, inst);
        // One covering mesh is enough, so the test is not run again after the first. DrawScene
        // then clears the depth alone.
        if (!viewCovered_) viewCovered_ = CoversView(*r, inst.model, inverseViewProj);
        // Near things first, so the depth test spares the shading of what they cover. The
        // farthest corner ranks a table or a board after the pieces lying on it.
        const Bounds wb = r->WorldBounds();
        // The bits of c pick the corner: 5, binary 101, takes the largest x, the smallest y and
        // the largest z.
        for (int c = 0; c < 8; ++c) {
            const glm::vec3 corner{(c & 1) ? wb.max.x : wb.min.x, (c & 2) ? wb.max.y : wb.min.y,
                                   (c & 4) ? wb.max.z : wb.min.z};
            group.distance = std::max(group.distance, glm::length(corner - cameraPos_));
        }
        const Material* m = r->MaterialFor(0);
        if (shadows && r->castShadows && !(m && m->unlit)) casterList_.push_back({r, inst});
    }
    if (shadows) SplitCasters();
    std::stable_sort(opaque_.begin(), opaque_.end(),
                     [](const Group& a, const Group& b) { return a.distance < b.distance; });
    // Farthest first, because blending needs what lies behind to be in the picture already.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Group& a, const Group& b) { return a.distance > b.distance; });
}

// Follows the view's four corner rays to the mesh's plane. A rectangle is convex, so when all four
// hit inside it, the rays between them do too. In doubt the answer is false, as a true one leaves
// the background uncleared.
bool GlRendererImpl::CoversView(const MeshRenderer& r, const glm::mat4& model,
                                const glm::mat4& inverseViewProj) {
    // A flat mesh is taken to fill its bounds' rectangle, in one sub-mesh or in several.
    for (std::size_t s = 0; s < r.mesh->SubMeshCount(); ++s) {
        const Material* m = r.MaterialFor(s);
        if (!m || m->transparent || m->baseColor.a < 1.0f) return false;
    }
    const Bounds& b = r.mesh->bounds();
    const glm::vec3 size = b.Size();
    int flat = -1;
    // A side is flat at a hundred-thousandth of the longest or less: a 10 by 0 by 10 board has a
    // limit of 0.0001 and gives axis 1.
    for (int a = 0; a < 3; ++a)
        if (size[a] <= 1e-5f * std::max({size.x, size.y, size.z})) flat = a;
    if (flat < 0 || b.empty) return false;
    const glm::mat4 toLocal = glm::inverse(model);
    for (const glm::vec2 corner :
         {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
        // Depths -1 and 1 are the near and far planes in clip space; dividing by w undoes the
        // perspective.
        const glm::vec4 n = inverseViewProj * glm::vec4(corner, -1.0f, 1.0f);
        const glm::vec4 f = inverseViewProj * glm::vec4(corner, 1.0f, 1.0f);
        const glm::vec3 nearLocal{toLocal * (n / n.w)}, farLocal{toLocal * (f / f.w)};
        const float dn = nearLocal[flat] - b.min[flat], df = farLocal[flat] - b.min[flat];
        // From the side its normals face (culled otherwise), and crossing it before far.
        glm::vec3 normal{0.0f};
        normal[flat] = 1.0f;
        if (!r.mesh->vertices.empty() && glm::dot(r.mesh->vertices[0].normal, normal) < 0.0f)
            normal[flat] = -1.0f;
        if (dn * normal[flat] <= 0.0f || df * normal[flat] >= 0.0f) return false;
        // With dn = 2 and df = -6 the hit lies 2 / 8, a quarter of the way. The signs differ after
        // the test above, so the divisor is not zero.
        const glm::vec3 hit = nearLocal + (farLocal - nearLocal) * (dn / (dn - df));
        for (int a = 0; a < 3; ++a)
            if (a != flat && (hit[a] < b.min[a] || hit[a] > b.max[a])) return false;
    }
    return true;
}

std::size_t GlRendererImpl::GroupKey(const MeshRenderer& r, bool withLook) {
    std::size_t h = std::hash<const void*>()(r.mesh.get());
    if (!withLook) return h;
    for (const auto& m : r.materials)
        h = h * 1000003u ^ std::hash<const void*>()(m.get());
    return h * 31u + (r.receiveShadows ? 1u : 0u);
}

bool GlRendererImpl::SameLook(const MeshRenderer& a, const MeshRenderer& b) {
    // DrawGroupLit reads these three from the group's first member for all its instances, so they
    // have to agree.
    return a.mesh == b.mesh && a.materials == b.materials && a.receiveShadows == b.receiveShadows;
}

// The index holds positions, not pointers, since growing the vector may move its groups. For the
// same reason the returned reference holds only until the next group is added.
GlRendererImpl::Group& GlRendererImpl::AddToGroup(
    std::vector<Group>& groups, std::unordered_map<std::size_t, std::size_t>& index, bool withLook,
    const MeshRenderer* r, const Instance& inst) {
    const std::size_t key = GroupKey(*r, withLook);
    auto it = index.find(key);
    if (it != index.end()) {
        Group& g = groups[it->second];
        // A hash collision between different looks falls back to a group of its own.
        if (withLook ? SameLook(*g.first, *r) : g.first->mesh == r->mesh) {
            g.instances.push_back(inst);
            g.members.push_back(r);
            return g;
        }
    }
    // After a collision the key leads to the newer group; the older one stays in the list but
    // gains no more members.
    index[key] = groups.size();
    groups.push_back({r, {inst}, {r}, 0, 0.0f});
    return groups.back();
}

}  // namespace platform::render::gl
