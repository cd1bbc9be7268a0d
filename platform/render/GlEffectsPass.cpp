/*
 * Draws the glowing extras of a frame: particles as additive points, and highlight rims around
 * meshes. CollectParticles turns live particles into vertices that DrawParticles uploads and draws
 * in one call. DrawOutlines works through the outlines gathered by Collect, first those that other
 * meshes may hide, then those shown even when hidden, and leaves each mesh to DrawOutline. Both
 * draw passes switch blending off and depth writes on again when they have drawn something.
 */
#include "platform/render/GlRendererImpl.h"

#include <epoxy/gl.h>

#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystem.h"

namespace platform::render::gl {

void GlRendererImpl::CollectParticles(World& world) {
    for (const ParticleSystem* ps : world.FindComponents<ParticleSystem>()) {
        if (!ps->IsActiveAndEnabled() || !(cullingMask_ >> (ps->object().layer() & 31) & 1u))
            continue;
        for (const auto& p : ps->Particles()) {
            // A lifetime of zero or less counts as fully aged, which avoids the division and gives
            // a fade of 0.
            const float life = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
            // Fades slowly at first: at half its life a particle still has 0.75 of its alpha.
            const float fade = 1.0f - life * life;
            // A spark flickers out near its end, as burning powder does.
            const float flicker =
                life > 0.6f ? 0.6f + 0.4f * float((int(p.age * 40.0f)) & 1) : 1.0f;
            // The flicker changes every 1/40 of a second of age: at age 1.00 the step is 40, even,
            // giving 0.6; at 1.03 it is 41, odd, giving 1.0.
            particleVertices_.push_back(
                {p.position, glm::vec4(glm::vec3(p.color), p.color.a * fade * flicker), p.size});
        }
    }
}

void GlRendererImpl::DrawParticles(int height) {
    if (particleVertices_.empty()) return;
    glEnable(GL_PROGRAM_POINT_SIZE);
    glEnable(GL_BLEND);
    // Adding gives the same sum in any order, so the particles need no sorting.
    glBlendFunc(GL_ONE, GL_ONE);
    // Particles are hidden by what the depth buffer holds but do not hide one another.
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    particles_.Use();
    particles_.Set("uViewProj", viewProj_);
    // Pixels covered by one unit at distance 1. With a height of 1080 and a 90° vertical field of
    // view, proj_[1][1] is 1 and the result is 540.
    particles_.Set("uPixelsPerUnit", 0.5f * float(height) * proj_[1][1]);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleVertices_.size() * sizeof(ParticleVertex)),
                 particleVertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_POINTS, 0, GLsizei(particleVertices_.size()));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_PROGRAM_POINT_SIZE);
}

void GlRendererImpl::DrawOutlines() {
    if (outlines_.empty()) return;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    outline_.Use();
    outline_.Set("uViewProj", viewProj_);
    // Outlines hidden behind other meshes where those are in front.
    for (const Outline& o : outlines_)
        if (!o.effect->showWhenHidden) DrawOutline(o, false);
    bool cleared = false;
    for (const Outline& o : outlines_) {
        if (!o.effect->showWhenHidden) continue;
        if (!cleared) {
            glClear(GL_DEPTH_BUFFER_BIT);
            cleared = true;
        }
        DrawOutline(o, true);
    }
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    // DrawOutline leaves depth writes off, so they are put back here for later passes.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
}

// Draws the mesh slightly enlarged with its front faces culled, so that the back faces show as a
// rim around it. With `alone`, the mesh itself is drawn first at its true size.
void GlRendererImpl::DrawOutline(const Outline& o, bool alone) {
    const MeshRenderer& r = *o.renderer;
    const HighlightEffect& h = *o.effect;
    GpuMesh* g = Upload(r.mesh);
    BindInstances(*g, o.instance);
    const GLsizei count = GLsizei(r.mesh->indices.size());
    const Bounds& b = r.mesh->bounds();
    // World size along the mesh's own axes; the absolute value keeps it positive under a mirrored
    // scale.
    const glm::vec3 size = b.Size() * glm::abs(r.object().LossyScale());
    outline_.Set("uCentre", b.Center());
    if (alone) {
        // The mesh's depth, so the rims stay outside it; a hidden mesh keeps a faint body.
        glCullFace(GL_BACK);
        glDepthMask(GL_TRUE);
        outline_.Set("uGrow", glm::vec3(1.0f));
        if (!r.enabled()) {
            outline_.Set("uColor", glm::vec4(glm::vec3(h.outlineColor), 0.2f));
        } else {
            // An enabled mesh already has its colour on screen, so here it writes depth only.
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        }
        glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, 1);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    glDepthMask(GL_FALSE);
    glCullFace(GL_FRONT);
    // Each pair is a share of the width and a share of the alpha, widest first. With an opaque
    // colour the outer edge gets 0.22, while next to the mesh the three add up to 1 - 0.78 × 0.7 ×
    // 0.55, about 0.70.
    constexpr float kLayers[3][2] = {{1.0f, 0.22f}, {0.62f, 0.3f}, {0.3f, 0.45f}};
    for (const auto& layer : kLayers) {
        const float w = h.outlineWidth * layer[0];
        glm::vec3 grow{1.0f};
        // Turns a width in world units into a scale per axis: size 2 with w = 0.05 gives 2.1 / 2 =
        // 1.05. An axis with no thickness keeps 1, as it cannot be divided by.
        for (int a = 0; a < 3; ++a)
            if (size[a] > 1e-6f) grow[a] = (size[a] + 2.0f * w) / size[a];
        outline_.Set("uGrow", grow);
        outline_.Set("uColor", glm::vec4(glm::vec3(h.outlineColor), h.outlineColor.a * layer[1]));
        glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, 1);
    }
    glCullFace(GL_BACK);
}

}  // namespace platform::render::gl
