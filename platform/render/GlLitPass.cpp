/*
 * Draws groups of meshes in color, opaque ones before transparent ones, into whatever framebuffer
 * the caller has bound. DrawGroupLit picks a shader variant for each sub-mesh, and UseLit builds
 * it if needed and gives it the view and light. The current program, the last material and the
 * pass number in frame_ are remembered to spare repeated uniform calls. DrawMeshes resets them, so
 * code that calls UseLit on its own has to do so too.
 */
#include "platform/render/GlRendererImpl.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/GlShaders.h"

namespace platform::render::gl {

void GlRendererImpl::DrawMeshes(const std::vector<Group>& opaque,
                                const std::vector<Group>& transparent, GLuint shadowMap,
                                const DirectionalLight* light, bool shadows) {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);

    // Groups come sorted near to far, so the depth test spares the shading of most hidden
    // pixels. (A depth pre-pass costs more than it saves on a software rasteriser.)
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glActiveTexture(GL_TEXTURE0);
    // Counted per call, not per picture: one frame may draw the still layer and then the moving
    // part, and each pass sets its uniforms afresh.
    ++frame_;
    light_ = light;
    currentLit_ = nullptr;
    lastMaterial_ = nullptr;

    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    for (const Group& g : opaque)
        DrawGroupLit(g, shadows);
    // Transparent surfaces are tested against the depth but do not write it, so they cannot hide
    // one another.
    glDepthMask(GL_FALSE);
    if (!transparent.empty()) {
        glEnable(GL_BLEND);
        // Alpha has its own factors: 0.5 over an opaque 1 gives 0.5 + 0.5 = 1, where the color
        // factors would leave 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (const Group& g : transparent)
            DrawGroupLit(g, shadows);
        glDisable(GL_BLEND);
    }
    // Opened again because a later depth clear would do nothing with the mask shut.
    glDepthMask(GL_TRUE);
}

// The bits of v choose the defines, and v itself is the index into lit_.
bool GlRendererImpl::BuildLit(int v, std::string* error) {
    std::string defines;
    if (v & kTextured) defines += "#define TEXTURED\n";
    if (v & kShadowed) defines += "#define SHADOWED\n";
    if (v & kUnlit) defines += "#define UNLIT\n";
    if (!lit_[v].Build(shaders::kLitVertex, shaders::kLitFragment, error, defines)) return false;
    litBuilt_[v] = true;
    return true;
}

void GlRendererImpl::UseLit(int variant) {
    if (!litBuilt_[variant]) {
        std::string error;
        if (!BuildLit(variant, &error)) {
            log::Line("Renderer: ", error);
            // Keeps just the texture bit, so a textured unlit variant becomes the textured one,
            // which Init has built.
            variant &= kTextured;  // fall back to a variant built at start
        }
    }
    Program& p = lit_[variant];
    if (&p == currentLit_) return;
    currentLit_ = &p;
    // Uniforms belong to a program, so the same material has to be set again after a switch.
    lastMaterial_ = nullptr;
    p.Use();
    // A program keeps its uniforms while others are in use; once per pass is enough.
    if (litFrame_[variant] == frame_) return;
    litFrame_[variant] = frame_;
    p.Set("uViewProj", viewProj_);
    p.Set("uLightViewProj", lightViewProj_);
    p.Set("uCameraPos", cameraPos_);
    p.Set("uTexture", 0);
    p.Set("uShadowMap", 1);
    if (light_) {
        p.Set("uLightDir", light_->Direction());
        p.Set("uLightColor", light_->color * light_->intensity);
        p.Set("uAmbientSky", light_->ambientSky);
        p.Set("uAmbientGround", light_->ambientGround);
        p.Set("uShadowStrength", light_->shadowStrength);
    } else {
        p.Set("uLightDir", glm::vec3(0, -1, 0));
        p.Set("uLightColor", glm::vec3(0));
        p.Set("uAmbientSky", glm::vec3(1));
        p.Set("uAmbientGround", glm::vec3(1));
        p.Set("uShadowStrength", 0.0f);
    }
}

void GlRendererImpl::DrawGroupLit(const Group& group, bool shadows) {
    const MeshRenderer& r = *group.first;
    GpuMesh* g = Upload(r.mesh);
    BindInstances(*g, group.offset);
    // Static, so its address stays the same and the lastMaterial_ comparison works across groups.
    static const Material kDefault;
    for (std::size_t s = 0; s < r.mesh->SubMeshCount(); ++s) {
        const Material* m = r.MaterialFor(s);
        if (!m) m = &kDefault;
        const Mesh::SubMesh sub = r.mesh->GetSubMesh(s);
        if (sub.indexCount == 0) continue;
        int variant = m->texture ? kTextured : 0;
        if (m->unlit)
            variant |= kUnlit;
        else if (shadows && r.receiveShadows && m->receiveShadows)
            variant |= kShadowed;
        UseLit(variant);
        // Has to follow UseLit, which forgets the material when the program changes.
        if (m != lastMaterial_) {
            lastMaterial_ = m;
            Program& p = *currentLit_;
            p.Set("uBaseColor", m->baseColor);
            p.Set("uSpecular", m->specular);
            p.Set("uShininess", std::max(m->shininess, 1.0f));
            p.Set("uMetallic", m->metallic);
            p.Set("uEmission", m->emission);
            if (m->texture) glBindTexture(GL_TEXTURE_2D, ImageTexture(m->texture));
        }
        // The offset is in bytes, four to an index: firstIndex 36 starts at byte 144.
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(sub.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(std::uintptr_t(sub.firstIndex) * 4),
                                GLsizei(group.instances.size()));
    }
}

}  // namespace platform::render::gl
