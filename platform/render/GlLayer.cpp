/*
 * Keeps a picture of what stands still, so that a whole redraw can copy it and draw just the
 * moving part on top. NoteLayer takes the drawn items one by one, splits still from moving and
 * gathers the rectangle where the picture is out of date. EndLayerNotes adds the places of items
 * not noted this frame, so it has to come after the last note. DrawLayer then redraws that
 * rectangle, or a strip of it.
 */
#include "platform/render/GlRendererImpl.h"

#include <epoxy/gl.h>

#include <utility>

#include "platform/core/Log.h"

namespace platform::render::gl {

void GlRendererImpl::NoteLayer(const DrawnItem& item, const Drawn& d, const ScreenRect& rect) {
    bool inStatic = false;
    if (item.caster && item.renderer) {
        const auto c = casterState_.find(item.renderer);
        inStatic = c != casterState_.end() && c->second.inStatic;
    }
    // A caster is drawn in the layer only with its shadow in the still map: the layer is shaded
    // by that map alone.
    const bool still =
        item.renderer && drawnFrame_ - d.stillSince >= kSettleFrames && (!item.caster || inStatic);
    // The key's presence is what counts: DrawLayer looks members up with count().
    if (still)
        inLayer_[item.renderer] = true;
    else
        moving_ = Union(moving_, rect);
    // A caster still in the map but changing its look is drawn around every frame; its shadow,
    // which the layer holds, is the layer's to mend once it goes.
    const bool shadow = item.caster && inStatic;
    // The entry is left with its old frame number, so EndLayerNotes drops it and has its former
    // place redrawn.
    if (!still && !shadow) return;
    auto [it, fresh] = layer_.try_emplace(item.key);
    LayerEntry& e = it->second;
    const bool same = !fresh && e.look == item.look && e.drawn == still && e.shadow == shadow &&
                      e.bounds.empty == item.bounds.empty && e.bounds.min == item.bounds.min &&
                      e.bounds.max == item.bounds.max;
    // Both the old place and the new one are out of date; a fresh entry has no old one.
    if (!same) layerDirty_ = Union(layerDirty_, Union(fresh ? ScreenRect{} : e.rect, rect));
    // Written even when nothing changed, because the frame number is what keeps the entry through
    // EndLayerNotes.
    e = {item.look, item.bounds, rect, still, shadow, drawnFrame_};
}

void GlRendererImpl::EndLayerNotes() {
    for (auto it = layer_.begin(); it != layer_.end();) {
        if (it->second.frame == drawnFrame_) {
            ++it;
            continue;
        }
        layerDirty_ = Union(layerDirty_, it->second.rect);
        it = layer_.erase(it);
    }
}

// False means the framebuffer could not be made, and Render then draws the scene directly. With a
// row limit, true may still leave rows waiting in layerDirty_. The light must not be null when
// shadows is set.
bool GlRendererImpl::DrawLayer(glm::ivec2 size, const glm::vec4& bg, const DirectionalLight* light,
                               bool shadows, std::uint64_t viewHash, int rows) {
    layerUsed_ = drawnFrame_;
    if (!layerFbo_ || layerSize_ != size) {
        // Also sets layerWhole_, so the new buffer, whose contents are undefined, is drawn in
        // full.
        ReleaseLayer();
        glGenFramebuffers(1, &layerFbo_);
        glGenRenderbuffers(1, &layerColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, layerColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, layerFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  layerColor_);
        // The target's depth serves the layer while it is drawn: every drawing into either
        // clears the depth of the pixels it draws first.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  targetDepth_);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            log::Line("Renderer: cannot make a ", size.x, "x", size.y, " still layer");
            ReleaseLayer();
            return false;
        }
        layerSize_ = size;
    }
    if (viewHash != layerView_) {
        layerView_ = viewHash;
        layerWhole_ = true;
    }
    const ScreenRect all{0, 0, size.x, size.y};
    ScreenRect only = layerWhole_ ? all : Intersection(layerDirty_, all);
    layerWhole_ = false;
    layerDirty_ = {};
    if (only.Empty()) return true;
    // With 720 rows to draw and a limit of 180, rows 0 to 180 are drawn now and 180 to 720 go back
    // into layerDirty_; three more such calls finish the picture.
    if (rows > 0 && only.y1 - only.y0 > rows) {
        layerDirty_ = {only.x0, only.y0 + rows, only.x1, only.y1};
        only.y1 = only.y0 + rows;
    }

    // This frame's groups with what does not stand still left out.
    layerOpaque_.clear();
    layerTransparent_.clear();
    for (auto [from, to] :
         {std::pair{&opaque_, &layerOpaque_}, {&transparent_, &layerTransparent_}})
        for (const Group& g : *from) {
            // Groups are copied in their order, distance included, so the sorting done by Collect
            // still holds.
            Group kept{g.first, {}, {}, 0, g.distance};
            for (std::size_t i = 0; i < g.instances.size(); ++i)
                if (inLayer_.count(g.members[i])) {
                    kept.instances.push_back(g.instances[i]);
                    kept.members.push_back(g.members[i]);
                }
            if (!kept.instances.empty()) to->push_back(std::move(kept));
        }
    UploadInstances();
    if (shadows) DrawShadowMap(*light);
    glBindFramebuffer(GL_FRAMEBUFFER, layerFbo_);
    glViewport(0, 0, size.x, size.y);
    glEnable(GL_SCISSOR_TEST);
    glScissor(only.x0, only.y0, only.x1 - only.x0, only.y1 - only.y0);
    // glClear obeys the write masks and the scissor: the masks must be open, and pixels outside
    // the rectangle keep their picture.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawMeshes(layerOpaque_, layerTransparent_, staticMap_, light, shadows);
    glDisable(GL_SCISSOR_TEST);
    return true;
}

// The depth buffer belongs to the target and is not deleted here; ReleaseTarget calls this before
// it frees that buffer.
void GlRendererImpl::ReleaseLayer() {
    if (layerFbo_) glDeleteFramebuffers(1, &layerFbo_);
    if (layerColor_) glDeleteRenderbuffers(1, &layerColor_);
    layerFbo_ = layerColor_ = 0;
    layerSize_ = glm::ivec2(0);
    layerWhole_ = true;
}

}  // namespace platform::render::gl
