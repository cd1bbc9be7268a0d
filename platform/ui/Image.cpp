/*
 * Turns an image into quads: one for a plain rectangle or a simple sprite, up to nine for a sliced
 * one. Tint and group alpha are folded into a single colour first, so an invisible image adds
 * nothing. Geometry is worked out in layout units and passes through the ScreenTransform just
 * before AddQuad.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/ui/Draw.h"

namespace platform::ui {

void DrawImage(const Image& image, const DrawContext& ctx, const ScreenTransform& xf,
               const Rect& rect, render::TextureId texture) {
    glm::vec4 c = image.color * ctx.tint;
    c.a *= ctx.alpha;
    // Also keeps the aspect division further down from dividing by a zero height.
    if (c.a <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return;
    const Sprite* sprite = image.sprite.get();
    if (!sprite || texture == render::kNoTexture) {
        // A sprite that could not be uploaded is not drawn as a white box.
        if (!sprite) ctx.AddQuad(xf.Apply(rect), {0, 0, 1, 1}, c, render::kNoTexture);
        return;
    }
    if (image.type == Image::Type::Sliced && sprite->border != glm::vec4(0.0f)) {
        const float ppu = sprite->pixelsPerUnit > 0.0f ? sprite->pixelsPerUnit : 1.0f;
        const glm::vec4 b = sprite->border / ppu;  // left, bottom, right, top in units
        // Borders shrink together when the rectangle is smaller than both of them.
        const float fx = std::min(1.0f, rect.width / std::max(1e-6f, b.x + b.z));
        const float fy = std::min(1.0f, rect.height / std::max(1e-6f, b.y + b.w));
        // For a width of 30 with borders of 20 and 40, fx is 0.5: the borders become 10 and 20,
        // and the empty middle column is skipped.
        const float xs[4] = {rect.x, rect.x + b.x * fx, rect.x + rect.width - b.z * fx,
                             rect.x + rect.width};
        const float ys[4] = {rect.y, rect.y + b.y * fy, rect.y + rect.height - b.w * fy,
                             rect.y + rect.height};
        const float w = static_cast<float>(sprite->width()),
                    h = static_cast<float>(sprite->height());
        // uv v runs downwards from the image's top row.
        const float us[4] = {0.0f, sprite->border.x / w, 1.0f - sprite->border.z / w, 1.0f};
        // Matches ys, which run upwards: a bottom border of 10 in a sprite 100 high gives vs[1] =
        // 0.9. The uv borders ignore fx and fy, so shrunken corners are squeezed, not cropped.
        const float vs[4] = {1.0f, 1.0f - sprite->border.y / h, sprite->border.w / h, 0.0f};
        for (int iy = 0; iy < 3; ++iy) {
            for (int ix = 0; ix < 3; ++ix) {
                const Rect part{xs[ix], ys[iy], xs[ix + 1] - xs[ix], ys[iy + 1] - ys[iy]};
                if (part.width <= 0.0f || part.height <= 0.0f) continue;
                const render::Rect uv{us[ix], vs[iy + 1], us[ix + 1] - us[ix], vs[iy] - vs[iy + 1]};
                ctx.AddQuad(xf.Apply(part), uv, c, texture);
            }
        }
        return;
    }
    Rect r = rect;
    if (image.preserveAspect && sprite->width() > 0 && sprite->height() > 0) {
        const float aspect =
            static_cast<float>(sprite->width()) / static_cast<float>(sprite->height());
        // A square sprite in a 200 × 100 rectangle has 2 > 1, so the width becomes 100 and x moves
        // right by 50.
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    ctx.AddQuad(xf.Apply(r), {0, 0, 1, 1}, c, texture);
}

}  // namespace platform::ui
