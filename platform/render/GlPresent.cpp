#include "platform/render/GlRendererImpl.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/RenderScale.h"

namespace platform::render::gl {

void GlRendererImpl::Present(glm::ivec2 scene, int width, int height, const ScreenRect& only) {
    // At full scale a plain copy, which the driver does without shading a pixel. The scissor
    // clips the copy or the upscale as it clips a draw: each pixel it lets through comes out
    // as in the whole picture.
    const bool same = scene == glm::ivec2(width, height);
    if (!only.Empty()) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(only.x0, only.y0, only.x1 - only.x0, only.y1 - only.y0);
    }
    if (fillOnly_) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(fillColor_.r, fillColor_.g, fillColor_.b, fillColor_.a);
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, scene.x, scene.y, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          same ? GL_NEAREST : GL_LINEAR);
    }
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    DrawCanvas(width, height, only);
    glBindVertexArray(0);
    glUseProgram(0);
    // Every swap follows a whole picture (or, where the back buffer is kept, the last one
    // mended where it changed), so skipping the swap of an unchanged frame leaves the window
    // showing that picture.
    forcePresent_ = false;
    presentedSize_ = {width, height};
}

ScreenRect GlRendererImpl::SceneToWindow(const ScreenRect& r, glm::ivec2 scene, glm::ivec2 window) {
    if (r.Empty() || scene == window) return r;
    const float sx = float(window.x) / float(scene.x), sy = float(window.y) / float(scene.y);
    const ScreenRect out{
        int(std::floor(float(r.x0 - 1) * sx)) - 1, int(std::floor(float(r.y0 - 1) * sy)) - 1,
        int(std::ceil(float(r.x1 + 1) * sx)) + 1, int(std::ceil(float(r.y1 + 1) * sy)) + 1};
    return Intersection(out, {0, 0, window.x, window.y});
}

void GlRendererImpl::ReportFrameTime(double ms) {
    const bool warmed = warmedThisFrame_;
    warmedThisFrame_ = false;
    // A frame without a camera is a plain fill at the window's size: it says nothing of a scale.
    if (!warmed && sceneRedrawn_ && !fillOnly_ && renderScale() == RenderScale::Auto &&
        scale_ == autoScale_.scale())
        autoScale_.AddFrame(ms, sceneWhole_);
}

float GlRendererImpl::WantedScale() const {
    if (fullScale_) return 1.0f;
    const float fixed = FixedScale(renderScale());
    return fixed > 0.0f ? fixed : autoScale_.scale();
}

bool GlRendererImpl::EnsureTarget(int width, int height) {
    if (targetFbo_ && targetSize_ == glm::ivec2(width, height)) return true;
    ReleaseTarget();
    glGenFramebuffers(1, &targetFbo_);
    glGenRenderbuffers(1, &targetColor_);
    glGenRenderbuffers(1, &targetDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, targetColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, targetDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targetColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth_);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        log::Line("Renderer: cannot make a ", width, "x", height, " drawing target");
        ReleaseTarget();
        return false;
    }
    targetSize_ = {width, height};
    sceneHash_ = 0;
    return true;
}

void GlRendererImpl::ReleaseTarget() {
    ReleaseLayer();  // it draws with the target's depth
    if (targetFbo_) glDeleteFramebuffers(1, &targetFbo_);
    if (targetColor_) glDeleteRenderbuffers(1, &targetColor_);
    if (targetDepth_) glDeleteRenderbuffers(1, &targetDepth_);
    targetFbo_ = targetColor_ = targetDepth_ = 0;
    targetSize_ = glm::ivec2(0);
}

bool GlRendererImpl::CaptureFrame(World& world, Image& out) {
    if (!alive_) return false;
    // The picture is put together in the window's back buffer only. A still picture is
    // drawn at full scale whatever the frames' cost: it is looked at closely.
    ForcePresent();
    fullScale_ = true;
    Render(world);
    fullScale_ = false;
    const int w = std::max(world.screenWidth, 1), h = std::max(world.screenHeight, 1);
    std::vector<std::uint8_t> rows(std::size_t(w) * std::size_t(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (glGetError() != GL_NO_ERROR) return false;
    out = Image(w, h);
    const std::size_t stride = std::size_t(w) * 4;
    for (int y = 0; y < h; ++y)  // GL rows run bottom-up
        std::memcpy(&out.rgba[std::size_t(y) * stride], &rows[std::size_t(h - 1 - y) * stride],
                    stride);
    for (std::size_t i = 3; i < out.rgba.size(); i += 4)
        out.rgba[i] = 255;
    return true;
}

}  // namespace platform::render::gl
