/*
 * Renders the directional light's shadows into two depth maps, so that casters at rest are not
 * redrawn every frame. SplitCasters sorts the frame's casters into a static and a dynamic list by
 * how long each has stood still. DrawShadowMap redraws the static map only when it is invalid,
 * then copies it and adds the dynamic casters on top. With no dynamic casters the combined map is
 * left untouched, and only the static one is current. The instance buffer must be filled between
 * the two calls, since DrawCasters reads each group's offset.
 */
#include "platform/render/GlRendererImpl.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"

namespace platform::render::gl {

namespace {

// Used for the textures, the viewport and both rectangles of the copy, so the two maps must keep
// the same size.
constexpr int kShadowMapSize = 512;

}  // namespace

// Both names are handed out even when the result is false, so the caller has to release them
// either way.
bool GlRendererImpl::MakeShadowMap(GLuint& texture, GLuint& fbo) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Outside the square the map covers nothing casts a shadow: the edge texels repeated
    // outwards would streak the table far from the board with the board's shadow.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float farthest[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farthest);
    // Makes a lookup return the comparison's result instead of the depth, as the sampler2DShadow
    // in the lit shader requires. With GL_LEQUAL a point is lit when it is no farther than the
    // stored depth, so the border of 1 reads as lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    // There is no colour attachment, so drawing and reading colour are switched off; otherwise the
    // framebuffer could count as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

std::uint64_t GlRendererImpl::ShadowInputsHash(const DirectionalLight& light) const {
    Hasher h;
    h.Add(light.Direction());
    h.Add(light.shadowExtent);
    h.Add(light.shadowFocus);
    // Whether a caster's shadow comes from the static map or the dynamic one draws the same
    // depths: one settling into the static map changes no pixel and redraws nothing.
    for (const auto& [r, inst] : casterList_) {
        // The address alone would miss a mesh edited in place, hence the version too. The hash
        // also depends on the order of the list.
        h.Add(r->mesh.get());
        h.Add(r->mesh->version());
        h.Add(inst.model);
    }
    return h.value;
}

// Covers just what places the light's view. The static map's depths are measured in that view, so
// a change here makes all of them stale.
std::uint64_t GlRendererImpl::LightHash(const DirectionalLight& light) {
    Hasher h;
    h.Add(light.Direction());
    h.Add(light.shadowExtent);
    h.Add(light.shadowFocus);
    return h.value;
}

void GlRendererImpl::SplitCasters() {
    ++casterFrame_;
    bool layoutChanged = false, settled = false;
    std::size_t staticSeen = 0;
    for (const auto& [r, inst] : casterList_) {
        CasterState& c = casterState_[r];
        if (c.seen == 0) {
            // Come and still, it stands at rest: a scene mostly appears all at once and stays.
            c.model = inst.model;
            c.mesh = r->mesh.get();
            c.version = r->mesh->version();
            // Backdated so that the settle test below passes in this same frame.
            c.stillSince = casterFrame_ - kSettleFrames;
        } else if (c.model != inst.model || c.mesh != r->mesh.get() ||
                   c.version != r->mesh->version()) {
            c.model = inst.model;
            c.mesh = r->mesh.get();
            c.version = r->mesh->version();
            // The wait starts again: a caster that last moved in frame 10 can join the static map
            // in frame 10 + kSettleFrames.
            c.stillSince = casterFrame_;
            // Its old depths are baked into the static map. A dynamic caster that moves leaves
            // that map valid.
            if (c.inStatic) layoutChanged = true;
        }
        c.seen = casterFrame_;
        if (c.inStatic) ++staticSeen;
        if (!c.inStatic && casterFrame_ - c.stillSince >= kSettleFrames) settled = true;
    }
    // A static caster that is no longer drawn (hidden, destroyed, culled).
    if (staticSeen != staticCount_) layoutChanged = true;
    // Drops casters not drawn this frame, before the recount below could include them. One that
    // returns later starts over as new.
    for (auto it = casterState_.begin(); it != casterState_.end();)
        it = it->second.seen == casterFrame_ ? std::next(it) : casterState_.erase(it);
    if (layoutChanged || settled) {
        staticValid_ = false;
        staticCount_ = 0;
        for (auto& [r, c] : casterState_) {
            // Everyone is judged again, so a rebuild takes in all settled casters at once and
            // drops those that have just moved.
            c.inStatic = casterFrame_ - c.stillSince >= kSettleFrames;
            staticCount_ += c.inStatic ? 1 : 0;
        }
    }
    std::unordered_map<std::size_t, std::size_t> staticIndex, dynamicIndex;
    for (const auto& [r, inst] : casterList_) {
        if (casterState_[r].inStatic)
            AddToGroup(staticCasters_, staticIndex, false, r, inst);
        else
            AddToGroup(dynamicCasters_, dynamicIndex, false, r, inst);
    }
}

void GlRendererImpl::CopyStaticShadows() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, staticFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
    glBlitFramebuffer(0, 0, kShadowMapSize, kShadowMapSize, 0, 0, kShadowMapSize, kShadowMapSize,
                      GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

void GlRendererImpl::DrawCasters(const std::vector<Group>& groups) {
    for (const Group& g : groups) {
        GpuMesh* gpu = Upload(g.first->mesh);
        BindInstances(*gpu, g.offset);
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(g.first->mesh->indices.size()),
                                GL_UNSIGNED_INT, nullptr, GLsizei(g.instances.size()));
    }
}

void GlRendererImpl::DrawShadowMap(const DirectionalLight& light) {
    const glm::vec3 dir = light.Direction();
    const float e = std::max(light.shadowExtent, 0.01f);
    // lookAt needs an up vector that is not parallel to the view, so a nearly vertical light uses
    // the z axis.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::vec3 eye = light.shadowFocus - dir * (e * 4.0f);
    const glm::mat4 lightView = glm::lookAt(eye, light.shadowFocus, up);
    // The eye stands 4e before the focus and the depth range is 8e, which puts the focus in the
    // middle. For an extent of 10 the box is 20 wide and 80 deep, and a texel covers about 0.04
    // units.
    const glm::mat4 lightProj = glm::ortho(-e, e, -e, e, 0.0f, e * 8.0f);
    lightViewProj_ = lightProj * lightView;
    const std::uint64_t lightHash = LightHash(light);
    if (lightHash != lightHash_) {
        lightHash_ = lightHash;
        staticValid_ = false;
    }
    const bool redrawStatic = !staticValid_;
    Hasher dynamic;
    for (const Group& g : dynamicCasters_)
        for (const Instance& i : g.instances)
            dynamic.Add(i.model);
    // Setting the lowest bit keeps the hash from being 0, the value that stands for no dynamic
    // casters drawn.
    const std::uint64_t dynamicHash = dynamic.value | 1u;
    if (!redrawStatic && (dynamicCasters_.empty() || dynamicHash == dynamicHash_)) return;

    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // glClear obeys the depth mask, so with it off the static map would keep its old depths.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Closed meshes only need their front faces in the shadow map; culling halves the work.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Pushes stored depths away from the light, more on steep faces, so that surfaces do not
    // shadow themselves. It takes effect only while GL_POLYGON_OFFSET_FILL is enabled.
    glPolygonOffset(1.5f, 2.0f);
    depth_.Use();
    depth_.Set("uViewProj", lightViewProj_);
    if (redrawStatic) {
        glBindFramebuffer(GL_FRAMEBUFFER, staticFbo_);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        DrawCasters(staticCasters_);
        staticValid_ = true;
    }
    dynamicHash_ = 0;
    if (!dynamicCasters_.empty()) {
        // The copy also serves as the clear: it overwrites the dynamic casters' previous depths,
        // and GL_LESS then keeps the nearer of static and dynamic.
        CopyStaticShadows();
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glEnable(GL_POLYGON_OFFSET_FILL);
        DrawCasters(dynamicCasters_);
        dynamicHash_ = dynamicHash;
    }
    // Left on, it would shift the depths of later passes. The framebuffer, viewport and culling
    // stay as set here, so the next pass must set its own.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace platform::render::gl
