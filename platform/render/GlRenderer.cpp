#include "platform/render/GlRenderer.h"

#include <epoxy/gl.h>
#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRendererImpl.h"
#include "platform/render/GlShaders.h"
#include "platform/render/ParticleSystem.h"

namespace platform::render::gl {

namespace {

constexpr int kMaxTexture = 8192;

}  // namespace

bool GlRendererImpl::Init(std::string* error) {
    alive_ = true;  // so a failed start frees what it made
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major * 10 + minor < 33) {
        if (error)
            *error = "OpenGL " + std::to_string(major) + "." + std::to_string(minor) +
                     " found, 3.3 core needed";
        return false;
    }
    // The variants every scene uses; the others are built on first use.
    for (int v : {0, kTextured, kShadowed, kTextured | kShadowed})
        if (!BuildLit(v, error)) return false;
    if (!depth_.Build(shaders::kDepthVertex, shaders::kDepthFragment, error) ||
        !outline_.Build(shaders::kOutlineVertex, shaders::kFlatFragment, error) ||
        !particles_.Build(shaders::kParticleVertex, shaders::kParticleFragment, error) ||
        !canvas_.Build(shaders::kCanvasVertex, shaders::kCanvasFragment, error))
        return false;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture_);
    maxTexture_ = std::min(maxTexture_, kMaxTexture);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    SetFilter(TextureFilter::Nearest, false);

    const bool shadowOk =
        MakeShadowMap(shadowMap_, shadowFbo_) && MakeShadowMap(staticMap_, staticFbo_);
    if (!shadowOk) {
        log::Line("Renderer: no shadow map framebuffer on this driver; drawing without shadows");
        shadowsAvailable_ = false;
    }

    glGenVertexArrays(1, &canvasVao_);
    glGenBuffers(1, &canvasVbo_);
    glBindVertexArray(canvasVao_);
    glBindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(CanvasVertex),
                          reinterpret_cast<void*>(offsetof(CanvasVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(CanvasVertex),
                          reinterpret_cast<void*>(offsetof(CanvasVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(CanvasVertex),
                          reinterpret_cast<void*>(offsetof(CanvasVertex, color)));

    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, size)));
    glBindVertexArray(0);
    QueueWarmSteps();
    alive_ = true;
    return true;
}

bool GlRendererImpl::WarmUp(double budgetMs) {
    if (!alive_) return false;
    const auto start = std::chrono::steady_clock::now();
    while (!warmSteps_.empty()) {
        WarmOne();
        warmedThisFrame_ = true;
        glFinish();
        const std::chrono::duration<double, std::milli> spent =
            std::chrono::steady_clock::now() - start;
        if (spent.count() >= budgetMs) break;
    }
    return !warmSteps_.empty();
}

void GlRendererImpl::QueueWarmSteps() {
    std::vector<int> variants;
    for (int t : {0, kTextured})
        for (int v : {0, kShadowed, kUnlit})
            variants.push_back(t | v);
    // The scene is drawn into its own target only; the window's buffer, another pixel format
    // and so another set of compiled shaders, gets the copy of it and the interface.
    for (int v : variants)
        for (bool blended : {false, true})
            for (bool repeat : {true, false})
                for (bool pot : {true, false}) {
                    if (!(v & kTextured) && !(repeat && pot)) continue;
                    // Blended meshes are drawn without their shadow.
                    if (blended && (v & kShadowed)) continue;
                    warmSteps_.push_back({v, blended, repeat, false, pot});
                }
    for (int p : {kWarmDepth, kWarmOutline, kWarmParticles})
        warmSteps_.push_back({p, p != kWarmDepth, false, false, true});
    warmSteps_.push_back({kWarmCanvas, true, false, true, true});
    warmSteps_.push_back({kWarmCopy, false, false, true, true});
    warmSteps_.push_back({kWarmBlit, false, false, true, true});
    warmSteps_.push_back({kWarmMeasure, false, false, true, true});
    // Ends first: the steps are taken from the back.
    std::reverse(warmSteps_.begin(), warmSteps_.end());
    warmMesh_ = std::make_shared<Mesh>();
    for (const glm::vec3 p : {glm::vec3(-1, -1, 0), glm::vec3(1, -1, 0), glm::vec3(-1, 1, 0)})
        warmMesh_->vertices.push_back({p, glm::vec3(0, 0, 1), glm::vec2(p)});
    warmMesh_->indices = {0, 1, 2};
    // Both a power-of-two size and another: the rasteriser compiles apart for each. The smaller
    // copies of a picture taller than wide take yet another compiled path, so one of those is
    // uploaded too (a 51x194 picture's first upload cost 65 ms in a match's first frame).
    for (int r = 0; r < 2; ++r) {
        for (int p = 0; p < 2; ++p) {
            warmImage_[r][p] = std::make_shared<Image>(p ? 4 : 6, 4);
            warmImage_[r][p]->repeat = r == 1;
        }
        warmTall_[r] = std::make_shared<Image>(3, 7);
        warmTall_[r]->repeat = r == 1;
    }
}

void GlRendererImpl::WarmOne() {
    const WarmStep step = warmSteps_.back();
    warmSteps_.pop_back();
    if (!warmFbo_) {
        glGenFramebuffers(1, &warmFbo_);
        glGenRenderbuffers(1, &warmColor_);
        glGenRenderbuffers(1, &warmDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, warmColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
        glBindRenderbuffer(GL_RENDERBUFFER, warmDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 4, 4);
        glBindFramebuffer(GL_FRAMEBUFFER, warmFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  warmColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, warmDepth_);
    }
    // Into the window's buffer too: its pixel format is another combination. The frame
    // drawn next covers the corner used.
    const GLuint fbo = step.window ? 0 : warmFbo_;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, 4, 4);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(step.blended ? GL_FALSE : GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (step.blended) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    const Instance inst = MakeInstance(glm::mat4(1.0f), glm::vec4(1.0f));
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof inst, &inst, GL_STREAM_DRAW);
    GpuMesh* mesh = Upload(warmMesh_);
    BindInstances(*mesh, 0);
    switch (step.variant) {
        case kWarmDepth:
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
            glEnable(GL_POLYGON_OFFSET_FILL);
            depth_.Use();
            glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
            glDisable(GL_POLYGON_OFFSET_FILL);
            glClear(GL_DEPTH_BUFFER_BIT);
            CopyStaticShadows();
            staticValid_ = false;
            dynamicHash_ = 0;
            break;
        case kWarmOutline:
            outline_.Use();
            glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
            glCullFace(GL_FRONT);
            glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
            break;
        case kWarmParticles: {
            particleVertices_ = {{glm::vec3(0.0f), glm::vec4(1.0f), 0.1f}};
            viewProj_ = proj_ = glm::mat4(1.0f);
            DrawParticles(4);
            particleVertices_.clear();
            break;
        }
        case kWarmCanvas: {
            canvas_.Use();
            canvas_.Set("uScreen", glm::vec2(4.0f));
            glBindVertexArray(canvasVao_);
            glBindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
            const CanvasVertex v[3] = {{{0, 0}, {0, 0}, glm::vec4(1.0f)},
                                       {{0, 4}, {0, 1}, glm::vec4(1.0f)},
                                       {{4, 0}, {1, 0}, glm::vec4(1.0f)}};
            glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glBindTexture(GL_TEXTURE_2D, white_);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, 2, 2);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glDisable(GL_SCISSOR_TEST);
            break;
        }
        case kWarmCopy: {
            // The full-scale copy into the window, at the window's size.
            const glm::ivec2 window = windowSize_;
            if (window.x > 4 && EnsureTarget(window.x, window.y)) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
                glBlitFramebuffer(0, 0, window.x, window.y, 0, 0, window.x, window.y,
                                  GL_COLOR_BUFFER_BIT, GL_NEAREST);
            }
            break;
        }
        case kWarmBlit: {
            // At the window's size: a blit of a few pixels takes another path through the
            // rasteriser, and the first upscale of a whole frame still stalled it for 40 ms.
            const glm::ivec2 window = windowSize_;
            const glm::ivec2 scene{std::max(int(float(window.x) * 0.625f), 1),
                                   std::max(int(float(window.y) * 0.625f), 1)};
            // Out of a corner of the full-size target the first frames use anyway: a target
            // of its own would leave a hole in the heap as large as itself.
            if (window.x > 4 && EnsureTarget(window.x, window.y)) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
                glBlitFramebuffer(0, 0, scene.x, scene.y, 0, 0, window.x, window.y,
                                  GL_COLOR_BUFFER_BIT, GL_LINEAR);
            } else {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, warmFbo_);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
                glBlitFramebuffer(0, 0, 2, 2, 0, 0, 4, 4, GL_COLOR_BUFFER_BIT, GL_LINEAR);
            }
            break;
        }
        case kWarmMeasure: {
            // The copy again, compiled now: the time it takes tells how fast this machine
            // fills the window, from which the first frames of a scene take their scale.
            const glm::ivec2 window = windowSize_;
            if (window.x <= 4 || !EnsureTarget(window.x, window.y)) break;
            double best = 1e9;
            for (int i = 0; i < 3; ++i) {
                const auto start = std::chrono::steady_clock::now();
                glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
                glBlitFramebuffer(0, 0, window.x, window.y, 0, 0, window.x, window.y,
                                  GL_COLOR_BUFFER_BIT, GL_NEAREST);
                glFinish();
                best = std::min(best, std::chrono::duration<double, std::milli>(
                                          std::chrono::steady_clock::now() - start)
                                          .count());
            }
            // A whole frame of the game's scene, the still layer's copy, what moves drawn over
            // it and the copy into the window, costs about this many copies on software GL,
            // where the fill rate decides it; on a graphics card both are nearly free. (The
            // layer itself is drawn under the loading screen.)
            constexpr double kWholeFrameInCopies = 2.5;
            autoScale_.Expect(best * kWholeFrameInCopies);
            // The first frame with a camera makes the target at its scale; a full-size one
            // kept meanwhile would add itself to the memory the next scene's pictures need.
            ReleaseTarget();
            break;
        }
        default: {
            ++frame_;
            light_ = nullptr;
            currentLit_ = nullptr;
            viewProj_ = glm::mat4(1.0f);
            UseLit(step.variant);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadowMap_);
            glActiveTexture(GL_TEXTURE0);
            if (!step.pot) ImageTexture(warmTall_[step.repeat ? 1 : 0]);
            glBindTexture(GL_TEXTURE_2D,
                          ImageTexture(warmImage_[step.repeat ? 1 : 0][step.pot ? 1 : 0]));
            glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
            currentLit_ = nullptr;
        }
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glCullFace(GL_BACK);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (warmSteps_.empty()) {
        glDeleteFramebuffers(1, &warmFbo_);
        glDeleteRenderbuffers(1, &warmColor_);
        glDeleteRenderbuffers(1, &warmDepth_);
        warmFbo_ = warmColor_ = warmDepth_ = 0;
        warmMesh_.reset();
        for (auto& images : warmImage_)
            for (auto& image : images)
                image.reset();
        for (auto& image : warmTall_)
            image.reset();
        // Every program is built now. Mesa keeps the shading language's built-in functions
        // (about 7 MB) for compiles to come until told there are none; a program built later
        // all the same gets them back.
        glReleaseShaderCompiler();
    }
    // Whatever the step left in the window's buffer is drawn over.
    sceneHash_ = 0;
    forcePresent_ = true;
}

void GlRendererImpl::Shutdown() {
    if (!alive_) return;
    for (auto& [k, m] : meshes_)
        FreeMesh(m);
    meshes_.clear();
    for (auto& [k, i] : images_)
        glDeleteTextures(1, &i.texture);
    images_.clear();
    for (auto& [id, t] : textures_) {
        glDeleteTextures(1, &t.texture);
        t.texture = 0;
    }
    ReleaseTarget();
    if (warmFbo_) glDeleteFramebuffers(1, &warmFbo_);
    if (warmColor_) glDeleteRenderbuffers(1, &warmColor_);
    if (warmDepth_) glDeleteRenderbuffers(1, &warmDepth_);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &shadowMap_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &staticMap_);
    glDeleteFramebuffers(1, &staticFbo_);
    glDeleteVertexArrays(1, &canvasVao_);
    glDeleteBuffers(1, &canvasVbo_);
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteBuffers(1, &particleVbo_);
    glDeleteBuffers(1, &instanceVbo_);
    for (Program* p : {&depth_, &outline_, &particles_, &canvas_})
        p->Release();
    for (Program& p : lit_)
        p.Release();
    alive_ = false;
}

void GlRendererImpl::Render(World& world) {
    if (!alive_) return;
    const int width = std::max(world.screenWidth, 1), height = std::max(world.screenHeight, 1);
    windowSize_ = {width, height};
    const Camera* camera = Camera::Main(world);
    const glm::vec4 bg = camera ? camera->backgroundColor : glm::vec4(0.05f, 0.05f, 0.06f, 1);
    const DirectionalLight* light = camera ? FindLight(world) : nullptr;
    const bool shadows = light && light->shadows && shadowsAvailable_;
    // Without a camera the frame is a plain fill under the interface: nothing to scale.
    scale_ = camera ? WantedScale() : 1.0f;
    glm::ivec2 scene{std::max(int(float(width) * scale_ + 0.5f), 1),
                     std::max(int(float(height) * scale_ + 0.5f), 1)};
    if (scene == glm::ivec2(width, height)) scale_ = 1.0f;
    // The scene is kept in a target of its own, so that a frame redraws only what changed in
    // it. A plain fill needs none: the start-up's first frames are drawn without one, and
    // without the first copy out of it, which costs software GL ~45 ms of compiling before the
    // first picture shows (the loading scene's warming pays it instead).
    fillOnly_ = camera == nullptr;
    fillColor_ = bg;
    if (!fillOnly_ && !EnsureTarget(scene.x, scene.y)) return;
    opaque_.clear();
    transparent_.clear();
    staticCasters_.clear();
    dynamicCasters_.clear();
    layerOpaque_.clear();
    layerTransparent_.clear();
    casterList_.clear();
    outlines_.clear();
    particleVertices_.clear();
    drawnItems_.clear();
    if (camera) {
        const float aspect = float(width) / float(height);
        view_ = camera->ViewMatrix();
        proj_ = camera->ProjectionMatrix(aspect);
        viewProj_ = proj_ * view_;
        cameraPos_ = camera->object().Position();
        cullingMask_ = camera->cullingMask;
        Collect(world, shadows);
        CollectParticles(world);
    }
    if (!camera) viewCovered_ = false;
    FindChanges(scene, light, shadows);
    // A board game stands still most of the time: a frame that would come out exactly as
    // the last one is not drawn again, only shown again (the window keeps its picture), and
    // an interface change draws only the interface over the kept scene.
    const std::uint64_t sceneHash = SceneInputsHash(scene, bg, camera != nullptr, light);
    const CanvasChange canvasChange = CanvasChanges(width, height);
    const std::uint64_t viewHash = ViewHash(scene, bg, camera != nullptr, light);
    bool sceneChanged = sceneHash != sceneHash_;
    // Under an opaque interface that fills the window (a loading screen over a scene being
    // built), a changed scene waits until it has stood still for a frame: the frames that build
    // a scene cost enough without it, and it is drawn, unseen, by the time it is uncovered.
    const bool covered = sceneChanged && camera && CanvasCoversWindow(width, height);
    const bool postponed = covered && sceneChanged && sceneHash != coveredHash_;
    coveredHash_ = covered ? sceneHash : 0;
    if (postponed) {
        sceneChanged = false;
        sceneHash_ = 0;  // what changed meanwhile is not tracked: the next drawing is whole
        // Meanwhile its meshes go up and the map of the shadows of what stands still is drawn:
        // the frame that draws the scene then costs that much less.
        PrepareUnseen(light, shadows, scene, bg, viewHash);
    }
    // Particles move everywhere at once; a new target or warming left nothing to keep.
    const bool whole = redrawWhole_ || sceneHash_ == 0 || viewHash != viewHash_ || hadParticles_ ||
                       !particleVertices_.empty() || changed_.Empty();
    presented_ = sceneChanged || canvasChange.any || forcePresent_;
    if (redrawWhole_ && presented_ && !postponed && camera) sceneChanged = true;
    sceneRedrawn_ = sceneChanged;
    sceneWhole_ = sceneChanged && whole;
    if (!postponed) sceneHash_ = sceneHash;
    viewHash_ = viewHash;
    hadParticles_ = !particleVertices_.empty();
    sceneArea_ = 0.0;
    if (sceneRedrawn_ && !fillOnly_) {
        const ScreenRect all{0, 0, scene.x, scene.y};
        // Particles fly all over the picture: a whole drawing of its own is as cheap.
        if (whole && camera && particleVertices_.empty() &&
            DrawLayer(scene, bg, light, shadows, viewHash)) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, layerFbo_);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targetFbo_);
            glBlitFramebuffer(0, 0, scene.x, scene.y, 0, 0, scene.x, scene.y, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            const ScreenRect moving = Intersection(moving_, all);
            if (!moving.Empty()) DrawScene(true, light, shadows, bg, scene, moving);
        } else {
            DrawScene(camera != nullptr, light, shadows, bg, scene,
                      whole ? ScreenRect{} : changed_);
        }
        const ScreenRect drawn = whole ? ScreenRect{0, 0, scene.x, scene.y}
                                       : Intersection(changed_, ScreenRect{0, 0, scene.x, scene.y});
        sceneArea_ = double(drawn.x1 - drawn.x0) * double(drawn.y1 - drawn.y0) /
                     (double(scene.x) * double(scene.y));
    }
    if (presented_) {
        // Where the window's buffer still holds the last picture, only what changed since is
        // put into it: the copy of the whole scene and the whole interface cost as much as the
        // redrawn part of the scene.
        const ScreenRect window{0, 0, width, height};
        ScreenRect only;
        if (backBufferKept_ && !forcePresent_ && !redrawWhole_ &&
            presentedSize_ == glm::ivec2(width, height)) {
            if (sceneRedrawn_)
                only = whole ? window : SceneToWindow(changed_, scene, {width, height});
            only = Union(only, canvasChange.rect);
            // Nothing that shows changed: the picture in the window is this frame's already.
            if (only.Empty()) presented_ = false;
            if (only == window) only = {};
        }
        if (presented_) Present(scene, width, height, only);
    }
    if (layerFbo_ && drawnFrame_ - layerUsed_ > kLayerIdleFrames) ReleaseLayer();
    SweepDeadResources();
}

void GlRendererImpl::PrepareUnseen(const DirectionalLight* light, bool shadows, glm::ivec2 size,
                                   const glm::vec4& bg, std::uint64_t viewHash) {
    for (const auto* list : {&opaque_, &transparent_})
        for (const Group& g : *list)
            Upload(g.first->mesh);
    glBindVertexArray(0);
    if (shadows) {
        UploadInstances();
        DrawShadowMap(*light);
    }
    // A quarter of the still layer a frame: the frame that uncovers the scene only copies it,
    // and no frame meanwhile draws as much as a whole scene.
    if (!fillOnly_) DrawLayer(size, bg, light, shadows, viewHash, std::max(size.y / 4, 1));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRendererImpl::CanvasCoversWindow(int width, int height) const {
    for (const CanvasQuad& q : canvas().Quads())
        if (q.texture == kNoTexture && q.color.a >= 1.0f && !q.scissor && q.rect.x <= 0.0f &&
            q.rect.y <= 0.0f && q.rect.x + q.rect.w >= float(width) &&
            q.rect.y + q.rect.h >= float(height))
            return true;
    return false;
}

void GlRendererImpl::DrawScene(bool haveCamera, const DirectionalLight* light, bool shadows,
                               const glm::vec4& bg, glm::ivec2 size, const ScreenRect& only) {
    if (haveCamera) {
        UploadInstances();
        if (shadows) DrawShadowMap(*light);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    glViewport(0, 0, size.x, size.y);
    // Clipped to the changed rectangle, every pass draws exactly the pixels a whole frame
    // would draw there.
    if (only.Empty()) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        glEnable(GL_SCISSOR_TEST);
        glScissor(only.x0, only.y0, only.x1 - only.x0, only.y1 - only.y0);
    }
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    // A whole-window clear costs as much as a fifth of the scene on software GL.
    glClear(viewCovered_ ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (haveCamera) {
        DrawMeshes(opaque_, transparent_, ShadowTexture(), light, shadows);
        DrawParticles(size.y);
        DrawOutlines();
    }
    glDisable(GL_SCISSOR_TEST);
}

std::uint64_t GlRendererImpl::SceneInputsHash(glm::ivec2 size, const glm::vec4& bg, bool haveCamera,
                                              const DirectionalLight* light) const {
    // The view, the light and the size decide it as they decide the partial redraws'.
    Hasher h;
    h.Add(ViewHash(size, bg, haveCamera, light));
    if (haveCamera) {
        if (light) h.Add(ShadowInputsHash(*light));
        for (const auto* list : {&opaque_, &transparent_}) {
            for (const Group& g : *list) {
                AddRenderer(h, *g.first);
                for (const Instance& i : g.instances)
                    h.Add(i);
            }
        }
        for (const Outline& o : outlines_) {
            h.Add(o.renderer);
            h.Add(o.renderer->enabled());
            h.Add(o.effect->showWhenHidden);
            h.Add(o.effect->outlineColor);
            h.Add(o.effect->outlineWidth);
            h.Add(o.renderer->object().WorldMatrix());
        }
        h.AddBytes(particleVertices_.data(), particleVertices_.size() * sizeof(ParticleVertex));
    }
    return h.value | 1u;  // never 0, the "nothing drawn yet" value
}

}  // namespace platform::render::gl

namespace platform::render {

std::shared_ptr<GlRenderer> GlRenderer::Create(std::string* error) {
    auto r = std::make_shared<gl::GlRendererImpl>();
    if (!r->Init(error)) {
        r->Shutdown();
        return nullptr;
    }
    return r;
}

}  // namespace platform::render
