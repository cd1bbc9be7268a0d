/*
 * Keeps the textures behind the canvas ids and draws the canvas quads over the frame.
 * CanvasChanges compares the quads with the copy it stored on its previous call and returns the
 * pixels that differ; DrawCanvas can then be limited to a rectangle in the same bottom-left pixel
 * coordinates. UpdateTexture raises a version number, which makes a quad count as changed when
 * only its image did. Without a live GL context the texture calls still keep ids, sizes and
 * versions.
 */
#include "platform/render/GlRendererImpl.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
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
        // Declared outside the branch because the upload below reads from it. Passing null to
        // glTexImage2D would leave the pixels undefined, so zeros are sent instead.
        std::vector<std::uint8_t> clear;
        if (!rgba) {
            clear.assign(std::size_t(w) * std::size_t(h) * 4, 0);
            rgba = clear.data();
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        SetFilter(filter, false);
    }
    // Ids count upwards and DestroyTexture does not give them back, so a stale id finds nothing.
    const TextureId id = ++lastTexture_;
    textures_[id] = t;
    return id;
}

bool GlRendererImpl::UpdateTexture(TextureId id, int x, int y, int w, int h,
                                   const std::uint8_t* rgba) {
    auto it = textures_.find(id);
    if (it == textures_.end() || !rgba) return false;
    const glm::ivec2 size = it->second.size;
    // Zero-sized rectangles are refused too. The check comes before the GL call and the version
    // change, so a refused update alters nothing.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > size.x || y + h > size.y) return false;
    if (alive_) {
        glBindTexture(GL_TEXTURE_2D, it->second.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
    // CanvasChanges compares this number, so quads showing the texture are redrawn although the
    // quads themselves are equal.
    ++it->second.version;
    return true;
}

void GlRendererImpl::DestroyTexture(TextureId id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    if (alive_) glDeleteTextures(1, &it->second.texture);
    textures_.erase(it);
}

glm::ivec2 GlRendererImpl::TextureSize(TextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? glm::ivec2(0) : it->second.size;
}

namespace {

// Exact comparison is enough: a value that differs by rounding merely causes a redraw.
bool Same(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Compares the texture id, not its contents; CanvasChanges checks the version for those.
bool Same(const CanvasQuad& a, const CanvasQuad& b) {
    if (!Same(a.rect, b.rect) || !Same(a.uv, b.uv) || a.color != b.color ||
        a.texture != b.texture || a.scissor.has_value() != b.scissor.has_value())
        return false;
    if (!a.scissor) return true;
    return a.scissor->x == b.scissor->x && a.scissor->y == b.scissor->y &&
           a.scissor->w == b.scissor->w && a.scissor->h == b.scissor->h;
}

// The pixels a quad can touch, a pixel wider on each side than its rectangle's centres reach;
// its scissor only takes some away.
ScreenRect QuadPixels(const Rect& r, int width, int height) {
    // Written as a negated test so that a NaN size is also treated as empty.
    if (!(r.w > 0.0f && r.h > 0.0f)) return {};
    // Clamping while still in floating point keeps the later conversion to int in range, even for
    // a quad far off screen.
    const float x0 = std::clamp(std::floor(r.x) - 1.0f, 0.0f, float(width));
    const float x1 = std::clamp(std::ceil(r.x + r.w) + 1.0f, 0.0f, float(width));
    const float top = std::clamp(std::floor(r.y) - 1.0f, 0.0f, float(height));
    const float bottom = std::clamp(std::ceil(r.y + r.h) + 1.0f, 0.0f, float(height));
    // Flips from top-left to GL's bottom-left origin. In a height of 100, a quad with y = 10 and h
    // = 20 has top 9 and bottom 31, which gives rows 69 to 91.
    const ScreenRect out{int(x0), height - int(bottom), int(x1), height - int(top)};
    return out.Empty() ? ScreenRect{} : out;
}

}  // namespace

// Compares by position in the list, so inserting a quad at the front can mark all those behind it
// as changed. Each call replaces the stored copy, so a second call for the same list reports no
// change.
GlRendererImpl::CanvasChange GlRendererImpl::CanvasChanges(int width, int height) {
    const auto& quads = canvas().Quads();
    auto versionOf = [&](TextureId id) -> std::uint64_t {
        if (id == kNoTexture) return 0;
        auto it = textures_.find(id);
        // A destroyed texture gets a value of its own, so quads that still name it count as
        // changed once after it goes.
        return it == textures_.end() ? ~std::uint64_t(0) : it->second.version;
    };
    CanvasChange change;
    // Running to the longer length catches removed quads: when 5 shrink to 3, the old places of
    // the last two are still added.
    const std::size_t n = std::max(quads.size(), drawnQuads_.size());
    for (std::size_t i = 0; i < n; ++i) {
        const bool now = i < quads.size(), before = i < drawnQuads_.size();
        if (now && before && Same(quads[i], drawnQuads_[i].quad) &&
            versionOf(quads[i].texture) == drawnQuads_[i].textureVersion)
            continue;
        // Kept apart from the rectangle, which stays empty when the changed quad lies off screen.
        change.any = true;
        // A moved quad needs both places: the new one to draw it and the old one to uncover what
        // was behind.
        if (now) change.rect = Union(change.rect, QuadPixels(quads[i].rect, width, height));
        if (before)
            change.rect = Union(change.rect, QuadPixels(drawnQuads_[i].quad.rect, width, height));
    }
    drawnQuads_.resize(quads.size());
    for (std::size_t i = 0; i < quads.size(); ++i)
        drawnQuads_[i] = {quads[i], versionOf(quads[i].texture)};
    return change;
}

// An empty `only` means no limit, not nothing to draw; a caller with nothing to redraw must skip
// the call.
void GlRendererImpl::DrawCanvas(int width, int height, const ScreenRect& only) {
    const auto& quads = canvas().Quads();
    if (quads.empty()) return;
    // With no depth test, list order alone decides what lies on top.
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
        // Two triangles sharing the diagonal. Each quad takes exactly six vertices, which the draw
        // call below relies on to find a run.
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
    // Merges only neighbours, because reordering could change which quad is on top. Textures A, A,
    // B, A take three draws.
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
        // Quads without a texture sample white_, so they go through the same shader as textured
        // ones.
        GLuint tex = white_;
        if (q.texture != kNoTexture) {
            auto it = textures_.find(q.texture);
            tex = it != textures_.end() ? it->second.texture : 0;
        }
        ScreenRect clip = only;
        bool clipped = !only.Empty();
        if (q.scissor) {
            const ScissorRect& s = *q.scissor;
            // The same flip as in QuadPixels, without the extra pixel: y = 10, h = 20 in a height
            // of 100 gives rows 70 to 90. Negative sizes become 0, since glScissor rejects them.
            const ScreenRect own{s.x, height - (s.y + std::max(s.h, 0)), s.x + std::max(s.w, 0),
                                 height - s.y};
            // Both limits apply when both exist. An empty result skips the draw, because as a clip
            // it must not be read as no limit.
            clip = clipped ? Intersection(clip, own) : own;
            clipped = true;
        }
        // A destroyed texture draws nothing rather than a white box.
        if (tex && !(clipped && clip.Empty())) {
            glBindTexture(GL_TEXTURE_2D, tex);
            if (clipped) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glDrawArrays(GL_TRIANGLES, GLint(start * 6), GLsizei((end - start) * 6));
        }
        start = end;
    }
    // The scissor test would also clip later clears and draws if it stayed on.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace platform::render::gl
