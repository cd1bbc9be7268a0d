#include "platform/render/GlRendererImpl.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

namespace platform::render::gl {

TextureId GlRendererImpl::CreateTexture(int w, int h, const std::uint8_t* rgba,
                                        TextureFilter filter) {
    if (w <= 0 || h <= 0 || w > maxTexture_ || h > maxTexture_) return kNoTexture;
    GpuTexture t;
    t.size = {w, h};
    if (alive_) {
        glGenTextures(1, &t.texture);
        glBindTexture(GL_TEXTURE_2D, t.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        std::vector<std::uint8_t> clear;
        if (!rgba) {
            clear.assign(std::size_t(w) * std::size_t(h) * 4, 0);
            rgba = clear.data();
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        SetFilter(filter, false);
    }
    const TextureId id = ++lastTexture_;
    textures_[id] = t;
    ++textureGeneration_;
    return id;
}

bool GlRendererImpl::UpdateTexture(TextureId id, int x, int y, int w, int h,
                                   const std::uint8_t* rgba) {
    auto it = textures_.find(id);
    if (it == textures_.end() || !rgba) return false;
    const glm::ivec2 size = it->second.size;
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > size.x || y + h > size.y) return false;
    if (alive_) {
        glBindTexture(GL_TEXTURE_2D, it->second.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
    ++textureGeneration_;
    return true;
}

void GlRendererImpl::DestroyTexture(TextureId id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    if (alive_) glDeleteTextures(1, &it->second.texture);
    textures_.erase(it);
    ++textureGeneration_;
}

glm::ivec2 GlRendererImpl::TextureSize(TextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? glm::ivec2(0) : it->second.size;
}

std::uint64_t GlRendererImpl::CanvasInputsHash(int width, int height) const {
    Hasher h;
    h.Add(width);
    h.Add(height);
    h.Add(textureGeneration_);
    for (const CanvasQuad& q : canvas().Quads()) {
        h.Add(q.rect);
        h.Add(q.uv);
        h.Add(q.color);
        h.Add(q.texture);
        h.Add(q.scissor.has_value());
        if (q.scissor) h.Add(*q.scissor);
    }
    return h.value | 1u;  // never 0, the "nothing drawn yet" value
}

void GlRendererImpl::DrawCanvas(int width, int height) {
    const auto& quads = canvas().Quads();
    if (quads.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    canvas_.Use();
    canvas_.Set("uScreen", glm::vec2(float(width), float(height)));
    canvas_.Set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(canvasVao_);
    glBindBuffer(GL_ARRAY_BUFFER, canvasVbo_);

    canvasVertices_.clear();
    canvasVertices_.reserve(quads.size() * 6);
    for (const CanvasQuad& q : quads) {
        const float x0 = q.rect.x, y0 = q.rect.y, x1 = x0 + q.rect.w, y1 = y0 + q.rect.h;
        const float u0 = q.uv.x, v0 = q.uv.y, u1 = u0 + q.uv.w, v1 = v0 + q.uv.h;
        const glm::vec4 c = q.color;
        canvasVertices_.insert(canvasVertices_.end(), {{{x0, y0}, {u0, v0}, c},
                                                       {{x0, y1}, {u0, v1}, c},
                                                       {{x1, y0}, {u1, v0}, c},
                                                       {{x1, y0}, {u1, v0}, c},
                                                       {{x0, y1}, {u0, v1}, c},
                                                       {{x1, y1}, {u1, v1}, c}});
    }
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(canvasVertices_.size() * sizeof(CanvasVertex)),
                 canvasVertices_.data(), GL_STREAM_DRAW);
    // Runs of quads that share texture and clipping go out in one draw.
    std::size_t start = 0;
    while (start < quads.size()) {
        std::size_t end = start + 1;
        auto sameState = [&](const CanvasQuad& a, const CanvasQuad& b) {
            if (a.texture != b.texture || a.scissor.has_value() != b.scissor.has_value())
                return false;
            if (!a.scissor) return true;
            return a.scissor->x == b.scissor->x && a.scissor->y == b.scissor->y &&
                   a.scissor->w == b.scissor->w && a.scissor->h == b.scissor->h;
        };
        while (end < quads.size() && sameState(quads[start], quads[end]))
            ++end;
        const CanvasQuad& q = quads[start];
        GLuint tex = white_;
        if (q.texture != kNoTexture) {
            auto it = textures_.find(q.texture);
            tex = it != textures_.end() ? it->second.texture : 0;
        }
        if (tex) {  // a destroyed texture draws nothing rather than a white box
            glBindTexture(GL_TEXTURE_2D, tex);
            if (q.scissor) {
                glEnable(GL_SCISSOR_TEST);
                const ScissorRect& s = *q.scissor;
                glScissor(s.x, height - (s.y + std::max(s.h, 0)), std::max(s.w, 0),
                          std::max(s.h, 0));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glDrawArrays(GL_TRIANGLES, GLint(start * 6), GLsizei((end - start) * 6));
        }
        start = end;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace platform::render::gl
