/*
 * Runs a world's interface from two hooks: input becomes pointer and keyboard events before the
 * world updates, and layout and drawing follow after it. Both sides share one recursive walk over
 * the root canvases, which refills the lists of hit areas, focusable buttons and open modal scopes
 * and, when drawing, queues quads. Those lists hold raw pointers into the tree, so a flag marks
 * them stale once handlers run or a frame ends, and layout and walk are repeated before the next
 * use. Canvas pixels have y pointing up, while window positions, scissors and queued quads count y
 * from the top.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeName.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace platform::ui {

// ---------------------------------------------------------------------------------------------
// Drawing helpers

Rect ScreenTransform::Apply(const Rect& r) const {
    // A negative scale swaps the corners, so the result is rebuilt from the smaller coordinates
    // and absolute sizes. Corners landing at x = -10 and x = -30 give x = -30 and a width of 20.
    const glm::vec2 a = Apply(r.min()), b = Apply(r.max());
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Takes the rectangle in canvas pixels, y up, and queues it with y down. Dropped quads are not
// counted.
void DrawContext::AddQuad(const Rect& px, const render::Rect& uv, glm::vec4 color,
                          render::TextureId texture) const {
    if (color.a <= 0.0f || px.width <= 0.0f || px.height <= 0.0f) return;
    const float h = static_cast<float>(screenHeight);
    // Nothing that lies wholly outside the screen or the clip is sent.
    if (px.x >= static_cast<float>(1 << 20) || px.x + px.width <= 0.0f || px.y >= h ||
        px.y + px.height <= 0.0f) {
        return;
    }
    // The scissor is measured from the top, so its two y edges are flipped before the comparison.
    // On a screen 1000 high, a scissor at y 100 with height 200 covers canvas y 700 to 900.
    if (scissor) {
        const float sx0 = static_cast<float>(scissor->x),
                    sx1 = sx0 + static_cast<float>(scissor->w);
        const float sy0 = h - static_cast<float>(scissor->y + scissor->h),
                    sy1 = sy0 + static_cast<float>(scissor->h);
        if (px.x >= sx1 || px.x + px.width <= sx0 || px.y >= sy1 || px.y + px.height <= sy0) return;
    }
    // Counting comes before the canvas test, so a drawing walk without a renderer still yields a
    // quad count.
    if (quadCount) ++*quadCount;
    if (!canvas) return;
    render::CanvasQuad q;
    // The top edge in canvas pixels becomes the y of the queued quad: on a screen 1000 high, y 700
    // with height 50 gives 250.
    q.rect = {px.x, h - (px.y + px.height), px.width, px.height};
    q.uv = uv;
    q.color = color;
    q.texture = texture;
    q.scissor = scissor;
    canvas->Add(q);
}

namespace {

// Rounds outwards so that partly covered pixels stay visible: x 10.4 with width 5.2 spans 10.4 to
// 15.6 and becomes 10 to 16. Sizes are held at zero or above, so an empty intersection cannot
// yield a negative scissor.
render::ScissorRect ToScissor(const Rect& r, int screenHeight) {
    const int x0 = static_cast<int>(std::floor(r.x));
    const int x1 = static_cast<int>(std::ceil(r.x + r.width));
    const int top =
        static_cast<int>(std::floor(static_cast<float>(screenHeight) - (r.y + r.height)));
    const int bottom = static_cast<int>(std::ceil(static_cast<float>(screenHeight) - r.y));
    return {x0, top, std::max(0, x1 - x0), std::max(0, bottom - top)};
}

// Looks at the component's own state only; whether its object is active in the tree has to be
// checked by the caller.
bool Live(const Component& c) {
    return c.enabled() && !c.IsDestroying();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Set-up

UISystem::UISystem(World& world) : world_(world) {
    spriteRoot = paths::ShippedDataDir() / "sprites";
    // Input runs ahead of the update, so scripts updating in this frame already see the effects of
    // clicks. Drawing runs after it and shows what they left behind.
    beforeId_ = world_.beforeUpdate.Add([this] {
        ProcessPointer();
        ProcessKeyboard();
    });
    afterId_ = world_.afterUpdate.Add([this] { Draw(); });
}

UISystem::~UISystem() {
    // Both callbacks capture this, so they must be gone before the object is.
    world_.beforeUpdate.Remove(beforeId_);
    world_.afterUpdate.Remove(afterId_);
    // The renderer may already be gone; its textures go with it.
}

// Can be called repeatedly: a system already present in the world is returned, so its canvases and
// state are kept.
UISystem& UISystem::Install(World& world) {
    if (UISystem* existing = world.GetService<UISystem>()) return *existing;
    return world.SetService(std::make_shared<UISystem>(world));
}

UISystem* UISystem::Find(const World& world) {
    return world.GetService<UISystem>();
}

void UISystem::Register(Canvas& canvas) {
    // The grown count makes RootCanvases rebuild its candidates even if the tree version has not
    // moved.
    canvases_.emplace_back(&canvas);
    // Layout passes over a canvas whose object has no RectTransform, so one is added here.
    if (!canvas.object().GetComponent<RectTransform>())
        canvas.object().AddComponent<RectTransform>();
}

// Works in two stages. The candidates depend on the tree and are cached by its version and the
// number of registered canvases; enabled state and sortingOrder are read afresh on each call. The
// result runs from back to front.
std::vector<Canvas*> UISystem::RootCanvases() {
    // Which canvases are active and not inside another one changes only with the tree.
    if (rootCandidatesVersion_ != world_.treeVersion() ||
        rootCandidatesRegistered_ != canvases_.size()) {
        // Empty references have to go first, because the loop below uses what Get returns without
        // a test.
        std::erase_if(canvases_, [](const ObjectRef<Canvas>& c) { return !c; });
        rootCandidates_.clear();
        for (auto& ref : canvases_) {
            Canvas* c = ref.Get();
            SceneObject& o = c->object();
            if (!o.activeInHierarchy()) continue;
            // A canvas inside another one is drawn as part of it.
            if (o.parent() && o.parent()->GetComponentInParent<Canvas>()) continue;
            rootCandidates_.push_back(c);
        }
        rootCandidatesVersion_ = world_.treeVersion();
        rootCandidatesRegistered_ = canvases_.size();
    }
    std::vector<Canvas*> roots;
    roots.reserve(rootCandidates_.size());
    for (Canvas* c : rootCandidates_) {
        if (!Live(*c) || c->object().IsDestroying()) continue;
        // In order of sortingOrder, equals as registered: an insertion into a handful, where a
        // stable sort would ask for a buffer twice a frame.
        auto at = roots.end();
        // The strict comparison keeps equals in their order of registration: with orders 0, 5, 0
        // the third canvas stops behind the first and lands before the 5.
        while (at != roots.begin() && (*(at - 1))->sortingOrder > c->sortingOrder)
            --at;
        roots.insert(at, c);
    }
    return roots;
}

// ---------------------------------------------------------------------------------------------
// Sprites

SpriteRef UISystem::LoadSprite(const std::string& path) {
    // The cache holds weak references, so a sprite still in use somewhere is shared and one that
    // nobody holds is loaded anew. The key is the path as given, which makes "star" and "star.png"
    // separate entries.
    auto cached = spriteCache_.find(path);
    if (cached != spriteCache_.end()) {
        if (SpriteRef s = cached->second.lock()) return s;
    }
    std::filesystem::path relative(path);
    // The test is made on the parts of the path, not on where it leads: "icons/../star" is refused
    // although it would end up inside the folder.
    bool safe = !path.empty() && relative.is_relative();
    for (const auto& part : relative) {
        if (part == "..") safe = false;
    }
    if (!safe) {
        log::Line("Sprite '", path, "' refused: sprite paths are relative to the sprite folder");
        return nullptr;
    }
    // A path without an extension means a PNG: "icons/star" loads "icons/star.png", and the sprite
    // is named "star".
    if (!relative.has_extension()) relative += ".png";
    SpriteRef sprite = Sprite::Load(spriteRoot / relative, relative.stem().string());
    if (!sprite) {
        log::Line("Sprite '", path, "' not found in ", spriteRoot.string());
        return nullptr;
    }
    // Only successful loads are remembered. A missing file is looked for, and logged, again on the
    // next call.
    spriteCache_[path] = sprite;
    return sprite;
}

// Finds the renderer's texture for a sprite, creating it on first use. Yields kNoTexture for a
// null sprite or while the world has no renderer.
render::TextureId UISystem::TextureOf(const SpriteRef& sprite) {
    if (!renderer_) renderer_ = world_.GetService<render::Renderer>();
    if (!sprite || !renderer_) return render::kNoTexture;
    auto it = textures_.find(sprite.get());
    if (it != textures_.end()) {
        // The key is a bare address, which may have been reused since. The weak reference tells
        // whether the entry was made for this very sprite.
        if (it->second.sprite.lock() == sprite) return it->second.texture;
        // A new sprite at the address of a freed one.
        renderer_->DestroyTexture(it->second.texture);
        textures_.erase(it);
    }
    // A renderer that draws nothing (headless runs, tests of screens) gets no pixels: a sprite
    // that gave its pixels up to an earlier renderer is not painted again for it.
    const bool draws = renderer_->DrawsPixels();
    const std::uint8_t* rgba = nullptr;
    if (draws && !sprite->pixels().empty()) rgba = sprite->pixels().data();
    const render::TextureId id =
        renderer_->CreateTexture(sprite->width(), sprite->height(), rgba, sprite->filter);
    textures_[sprite.get()] = {sprite, id};
    // The renderer keeps its own copy; a sprite that can paint itself again need not.
    if (draws && id != render::kNoTexture) sprite->ReleasePixels();
    return id;
}

// Compares the weak reference as TextureOf does, so an entry left by a freed sprite at the same
// address does not count. Nothing is created here.
bool UISystem::HasTexture(const SpriteRef& sprite) const {
    auto it = sprite ? textures_.find(sprite.get()) : textures_.end();
    return it != textures_.end() && it->second.sprite.lock() == sprite;
}

// ---------------------------------------------------------------------------------------------
// Layout and drawing

void UISystem::CollectArranged(SceneObject& o, std::vector<SceneObject*>& out) {
    if (!o.activeInHierarchy()) return;
    // Children enter the list before their parent, so a parent that fits itself to its content or
    // arranges it finds the children already laid out.
    for (std::size_t i = 0; i < o.ChildCount(); ++i)
        CollectArranged(*o.Child(i), out);
    for (auto& c : o.Components()) {
        // One matching component is enough to list the object; AutoLayout sorts out which kinds it
        // has and which of them are enabled.
        if (KindOf(*c) & (kLayoutGroup | kFitter | kScroll)) {
            out.push_back(&o);
            break;
        }
    }
}

// Runs the layout components below one root canvas. The objects concerned are cached per root
// until the tree version changes, while enabled and destroying states are looked at on each run.
void UISystem::AutoLayout(SceneObject& root) {
    // Nothing in the lists is freed while the tree version stays.
    if (arrangedVersion_ != world_.treeVersion()) {
        arranged_.clear();
        arrangedVersion_ = world_.treeVersion();
    }
    // An existing entry was collected under the current version, so the subtree is searched only
    // when the entry is new.
    auto [at, added] = arranged_.try_emplace(&root);
    if (added) CollectArranged(root, at->second);
    for (SceneObject* o : at->second) {
        // Destroy marks the tree below, but not what was added to it afterwards.
        bool destroying = false;
        for (const SceneObject* up = o; up && !destroying;
             up = up == &root ? nullptr : up->parent())
            destroying = up->IsDestroying();
        if (destroying) continue;
        LayoutGroup* group = nullptr;
        ContentSizeFitter* fitter = nullptr;
        ScrollRect* scroll = nullptr;
        for (auto& c : o->Components()) {
            Component* p = c.get();
            const unsigned k = KindOf(*p);
            if (!(k & (kLayoutGroup | kFitter | kScroll)) || !Live(*p)) continue;
            // The first live component of each kind counts; further ones on the same object are
            // ignored.
            if (!group && (k & kLayoutGroup)) group = static_cast<LayoutGroup*>(p);
            if (!fitter && (k & kFitter)) fitter = static_cast<ContentSizeFitter*>(p);
            if (!scroll && (k & kScroll)) scroll = static_cast<ScrollRect*>(p);
        }
        // The order matters: the object's own size comes first, then the placing of its children,
        // then the scroll limits, so each step works on what the one before it left.
        if (fitter) fitter->Fit();
        if (group) group->Arrange();
        if (scroll) scroll->ClampContent();
    }
}

// Sizes each root canvas in its own units and scales it back up to fill the screen. With a width
// of 1920 and a factor of 1.5 the canvas is 1280 units wide, and the root's scale of 1.5 brings
// that to 1920 pixels.
void UISystem::Layout() {
    const int w = world_.screenWidth, h = world_.screenHeight;
    for (Canvas* canvas : RootCanvases()) {
        SceneObject& root = canvas->object();
        auto* rt = root.GetComponent<RectTransform>();
        if (!rt) continue;
        const float s = canvas->ScaleFactorFor(w, h);
        // Kept on the canvas because Traverse hands it to the draw context later.
        canvas->scaleFactor_ = s;
        rt->Sync();
        // With both anchors on one point the size delta set below stands for the whole size, not
        // for a difference to a parent.
        if (rt->anchorMin() != glm::vec2(0.0f) || rt->anchorMax() != glm::vec2(0.0f)) {
            rt->SetAnchors(glm::vec2(0.0f));
        }
        if (rt->pivot() != glm::vec2(0.5f)) rt->SetPivot(glm::vec2(0.5f));
        rt->SetSizeDelta({static_cast<float>(w) / s, static_cast<float>(h) / s});
        // The root's world space is canvas pixels: its centre at the screen's centre.
        root.transform.localPosition = {static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f,
                                        0.0f};
        root.transform.localScale = {s, s, 1.0f};
        AutoLayout(root);
    }
}

// A small direct-mapped table in front of the map in FindKind. Two types that share a slot
// overwrite each other, which costs a map lookup but never gives a wrong answer, since the stored
// type is compared first. The shift drops low address bits, which alignment leaves much alike.
unsigned UISystem::KindOf(const Component& c) {
    const std::type_info* type = &typeid(c);
    KindSlot& slot = kindSlots_[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kindSlots_.size()];
    if (slot.type != type) slot = {type, FindKind(type, c)};
    return slot.kind;
}

// Runs the dynamic casts once per type and remembers the result. Bits add up along the
// inheritance: an Image carries both kImage and kGraphic, and a class derived from Button counts
// as a button.
unsigned UISystem::FindKind(const std::type_info* type, const Component& c) {
    auto it = kinds_.find(type);
    if (it != kinds_.end()) return it->second;
    const Component* p = &c;
    unsigned k = 0;
    if (dynamic_cast<const RectTransform*>(p)) k |= kRect;
    if (dynamic_cast<const Graphic*>(p)) k |= kGraphic;
    if (dynamic_cast<const Image*>(p)) k |= kImage;
    if (dynamic_cast<const Text*>(p)) k |= kText;
    if (dynamic_cast<const RawImage*>(p)) k |= kRawImage;
    if (dynamic_cast<const CanvasGroup*>(p)) k |= kGroup;
    if (dynamic_cast<const Mask*>(p)) k |= kMask;
    if (dynamic_cast<const Button*>(p)) k |= kButton;
    if (dynamic_cast<const InputField*>(p)) k |= kInputField;
    if (dynamic_cast<const LayoutGroup*>(p)) k |= kLayoutGroup;
    if (dynamic_cast<const ContentSizeFitter*>(p)) k |= kFitter;
    if (dynamic_cast<const ScrollRect*>(p)) k |= kScroll;
    if (dynamic_cast<const IModalScope*>(p)) k |= kModalScope;
    kinds_.emplace(type, k);
    return k;
}

// Visits an object before its children, so the lists fill in draw order, later entries lying over
// earlier ones. Walk is passed by value: alpha, tint, clip, scope and the interaction flags
// changed here reach the subtree but not the siblings. Hits and focusables are recorded whether or
// not the walk draws.
void UISystem::Visit(SceneObject& o, const ScreenTransform& parent, Walk walk) {
    if (!o.activeInHierarchy() || o.IsDestroying()) return;
    // Kinds are known per type, so the casts below are checked downcasts, not searches.
    RectTransform* rt = nullptr;
    CanvasGroup* group = nullptr;
    Mask* mask = nullptr;
    Button* button = nullptr;
    IModalScope* scope = nullptr;
    Graphic* graphic = nullptr;
    unsigned graphicKind = 0;
    for (auto& c : o.Components()) {
        Component* p = c.get();
        const unsigned k = KindOf(*p);
        if (k == 0) continue;
        // As GroupsAllowInteraction counts them: every enabled group, even one on its way out.
        if ((k & kGroup) && p->enabled() && !static_cast<CanvasGroup*>(p)->interactable)
            walk.interactable = false;
        if (p->IsDestroying()) continue;
        // Taken before the enabled test below, so a disabled RectTransform still gives the object
        // its rectangle.
        if (!rt && (k & kRect)) {
            rt = static_cast<RectTransform*>(p);
            continue;
        }
        if (!p->enabled()) continue;
        // The first enabled component of each kind wins; a second graphic on the same object is
        // neither drawn nor hit.
        if (!graphic && (k & kGraphic)) {
            graphic = static_cast<Graphic*>(p);
            graphicKind = k;
        } else if (!group && (k & kGroup)) {
            group = static_cast<CanvasGroup*>(p);
        } else if (!mask && (k & kMask)) {
            mask = static_cast<Mask*>(p);
        } else if (!button && (k & kButton)) {
            button = static_cast<Button*>(p);
        }
        // Stands outside the chain above, so a component already taken as a graphic or button can
        // be the modal scope too.
        if (!scope && (k & kModalScope)) {
            scope = dynamic_cast<IModalScope*>(p);
        }
    }
    // Comes before the transform is built from localPosition, so any change the sync makes there
    // counts in this same walk.
    if (rt) rt->SyncIn(walk.parentRect);
    const glm::vec3& lp = o.transform.localPosition;
    const glm::vec3& ls = o.transform.localScale;
    // Position and scale in x and y are all that is carried down; rotation and depth have no part
    // in where an element appears.
    ScreenTransform xf{parent.Apply(glm::vec2(lp.x, lp.y)), parent.scale * glm::vec2(ls.x, ls.y)};

    if (group) {
        // Nested groups multiply: 0.5 inside 0.5 leaves 0.25. Blocking can be switched off on the
        // way down but not on again.
        walk.ctx.alpha *= group->alpha;
        walk.blocks = walk.blocks && group->blocksRaycasts;
    }
    // Nothing under a fully transparent group is seen or hit.
    if (walk.ctx.alpha <= 0.0f) return;
    const bool clickable = button && button->interactable && walk.interactable;
    // Applied before the graphic is drawn, so the tint colours the button's own graphic as well as
    // its whole subtree.
    if (button) walk.ctx.tint *= button->Tint(clickable);

    // Set before the button is recorded below, so a button on the scope's own object belongs to
    // it. An inner open scope takes its subtree over from an outer one. A scope under a fully
    // transparent group has already been left out above.
    if (scope && scope->IsModalOpen()) {
        walk.scope = &o;
        scopes_.push_back({&o, scope});
    }

    const Rect localRect = rt ? rt->RectIn(walk.parentRect) : Rect{};
    const Rect screenRect = xf.Apply(localRect);
    // The keyboard gets only buttons a pointer could press, hence the tests for blocking and
    // interaction. The unclipped rectangle is stored with the clip beside it, so the focus ring
    // follows the whole button and is cut when drawn.
    if (button && rt && walk.blocks && clickable) {
        // A button wholly clipped away or off the screen could not be tapped either.
        Rect seen = Intersect(screenRect, {0.0f, 0.0f, static_cast<float>(world_.screenWidth),
                                           static_cast<float>(world_.screenHeight)});
        if (walk.clip) seen = Intersect(seen, *walk.clip);
        if (seen.width > 0.0f && seen.height > 0.0f)
            focusables_.push_back({button, &o, screenRect, walk.clip, walk.ctx.alpha, walk.scope});
    }
    if (graphic) {
        // A mask that hides its graphic suppresses only the drawing; the object can still be hit
        // and still clips its children.
        if (walk.draw && !(mask && !mask->showMaskGraphic)) {
            // Works on a copy, because the scissor is meant for this object's quads and the
            // children may get a narrower one.
            DrawContext ctx = walk.ctx;
            if (walk.clip) ctx.scissor = ToScissor(*walk.clip, ctx.screenHeight);
            if (graphicKind & kImage) {
                auto* image = static_cast<Image*>(graphic);
                DrawImage(*image, ctx, xf, localRect, TextureOf(image->sprite));
            } else if (graphicKind & kText) {
                auto* text = static_cast<Text*>(graphic);
                text->Draw(ctx, xf, localRect);
                // The field that owns the text may sit on the same object or on its direct parent.
                // The caret follows the text so that it lies over it.
                for (SceneObject* owner : {&o, o.parent()}) {
                    if (!owner) continue;
                    for (auto& c : owner->Components()) {
                        if (!(KindOf(*c) & kInputField)) continue;
                        auto* field = static_cast<InputField*>(c.get());
                        if (field->textComponent.Get() == text) field->DrawCaret(ctx, xf);
                    }
                }
            } else if (graphicKind & kRawImage) {
                auto* raw = static_cast<RawImage*>(graphic);
                glm::vec4 c = raw->color * ctx.tint;
                c.a *= ctx.alpha;
                ctx.AddQuad(screenRect, raw->uvRect, c, raw->texture);
            }
        }
        if (graphic->raycastTarget && walk.blocks && rt)
            hits_.push_back({&o, screenRect, walk.clip});
    }
    // Set after the object's own graphic and hit are done, so a mask cuts its children and not
    // itself. Nested masks clip to their common area, and a mask without a rectangle clips
    // nothing.
    if (mask && rt) walk.clip = walk.clip ? Intersect(*walk.clip, screenRect) : screenRect;
    walk.parentRect = localRect;
    for (std::size_t i = 0; i < o.ChildCount(); ++i)
        Visit(*o.Child(i), xf, walk);
}

// Refills the three lists in one pass, with or without drawing. Rectangles come from the last
// Layout, so callers run that first.
void UISystem::Traverse(bool draw) {
    hits_.clear();
    focusables_.clear();
    scopes_.clear();
    Walk walk;
    walk.draw = draw;
    walk.ctx.canvas = draw && renderer_ ? &renderer_->canvas() : nullptr;
    walk.ctx.store = renderer_;
    walk.ctx.fonts = &fonts_;
    walk.ctx.screenHeight = world_.screenHeight;
    walk.ctx.quadCount = &lastQuadCount_;
    for (Canvas* canvas : RootCanvases()) {
        walk.ctx.canvasScale = canvas->scaleFactor();
        const SceneObject* above = canvas->object().parent();
        // The walk starts at the canvas, so groups on plain objects above it would be missed; they
        // are asked here once per root.
        walk.interactable = !above || GroupsAllowInteraction(*above);
        Visit(canvas->object(), ScreenTransform{}, walk);
    }
    modalScope_ = FrontScope().object;
    // Comes after the last canvas so that the ring lies over everything. Visit works on copies, so
    // alpha and tint in this context are still the starting values.
    if (draw) DrawFocusRing(walk.ctx);
    hitsValid_ = true;
}

// Produces the frame once the scripts have run. The renderer is fetched anew each time, so one
// that was replaced or removed in between is noticed.
void UISystem::Draw() {
    renderer_ = world_.GetService<render::Renderer>();
    Layout();
    lastQuadCount_ = 0;
    // A walk without any renderer still goes through the drawing steps, which lets quads be
    // counted. A renderer that shows no pixels skips them unless drawWithoutPixels is set.
    Traverse(drawWithoutPixels || !renderer_ || renderer_->DrawsPixels());
    // Remembered for the next pointer pass, which can then update the hover under a still pointer
    // without another layout and walk.
    if (pointerSeen_) drawnUnderPointer_ = HitAt(ToCanvasPixels(world_.input().PointerPosition()));
    hitsValid_ = false;  // objects may be destroyed at the end of this frame
    // Textures of sprites nobody holds any more go back to the renderer now and then.
    const std::uint64_t frame = world_.time().frameCount;
    // At least 300 frames lie between two sweeps: after one at frame 600 the next can come at 900.
    if (renderer_ && frame >= lastPurgeFrame_ + 300) {
        lastPurgeFrame_ = frame;
        for (auto it = textures_.begin(); it != textures_.end();) {
            if (it->second.sprite.expired()) {
                renderer_->DestroyTexture(it->second.texture);
                // erase returns the following entry, so the iterator must not be advanced in this
                // branch.
                it = textures_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

// Brings the lists up to date without drawing. Layout has to come first, since the hit areas are
// taken from the rectangles it sets.
void UISystem::RebuildHits() {
    renderer_ = world_.GetService<render::Renderer>();
    Layout();
    Traverse(false);
}

// ---------------------------------------------------------------------------------------------
// Hit testing and events

glm::vec2 UISystem::ToCanvasPixels(glm::vec2 p) const {
    // Flips y between window and canvas: on a screen 1080 high, 80 becomes 1000. Applied twice it
    // gives the first value back.
    return {p.x, static_cast<float>(world_.screenHeight) - p.y};
}

// Expects window pixels, y down, and returns the front-most object there or null. Inside the
// pointer pass the lists are reused until a handler has run.
SceneObject* UISystem::Raycast(glm::vec2 windowPixel) {
    // Outside the pointer pass the tree may have changed since the last look.
    if (!hitsValid_ || !inPointerPass_) RebuildHits();
    return HitAt(ToCanvasPixels(windowPixel));
}

// Reads the hits backwards, since the last one recorded is drawn on top. A point inside the
// rectangle but outside the mask's clip goes through to what lies behind.
SceneObject* UISystem::HitAt(glm::vec2 p) const {
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
        if (it->rect.Contains(p) && (!it->clip || it->clip->Contains(p))) return it->object;
    }
    return nullptr;
}

// Outside the pointer pass each call repeats the layout and the walk, so callers do well to keep
// the answer rather than ask many times a frame.
bool UISystem::IsPointerOverInterface() {
    return Raycast(world_.input().PointerPosition()) != nullptr;
}

// One enabled, non-interactable group on the object or anywhere above it is enough to forbid
// interaction. Visit applies the same rule on its way down, so a change here must be made there
// too.
bool UISystem::GroupsAllowInteraction(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        for (auto& c : o->Components()) {
            const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (g && g->enabled() && !g->interactable) return false;
        }
    }
    return true;
}

void UISystem::SetSelected(SceneObject* object) {
    SceneObject* old = selected_.Get();
    if (old == object) return;
    // Stored before the handlers run, so a handler that selects the same object again returns at
    // the test above instead of looping. The old object hears of the change before the new one.
    selected_ = object;
    if (old) {
        for (auto* h : old->GetComponents<ISelectHandler>())
            h->OnDeselect();
    }
    if (object) {
        for (auto* h : object->GetComponents<ISelectHandler>())
            h->OnSelect();
    }
}

// Finds who answers an event: the object itself or its nearest ancestor with an active handler. A
// press on a label inside a button thus ends up at the button.
template <typename Handler>
SceneObject* UISystem::HandlerObject(SceneObject* from) const {
    for (SceneObject* o = from; o; o = o->parent()) {
        for (auto& c : o->Components()) {
            if (c->IsActiveAndEnabled() && !c->IsDestroying() && dynamic_cast<Handler*>(c.get())) {
                return o;
            }
        }
    }
    return nullptr;
}

// Calls the matching handlers of one object and does not look further up. Returns the object if it
// had a handler, even one that threw, and null otherwise.
template <typename Handler, typename Fn>
SceneObject* UISystem::Execute(SceneObject* target, Fn&& fn) {
    if (!target || target->IsDestroying()) return nullptr;
    // Collected as references first, because a handler may add or destroy components while the
    // loop is running.
    std::vector<ObjectRef<Component>> handlers;
    for (auto& c : target->Components()) {
        if (c->IsActiveAndEnabled() && !c->IsDestroying() && dynamic_cast<Handler*>(c.get())) {
            handlers.emplace_back(c.get());
        }
    }
    for (auto& ref : handlers) {
        Component* c = ref.Get();
        // Checked again right before the call: an earlier handler may have disabled or destroyed
        // this one.
        if (!c || !c->IsActiveAndEnabled()) continue;
        try {
            fn(*dynamic_cast<Handler*>(c));
        } catch (const std::exception& e) {
            // A failing handler ends only its own reaction, as a failing script step does.
            log::Line("Exception in ", UnqualifiedTypeName(typeid(*c)), " pointer handler of '",
                      target->name(), "': ", e.what());
        }
    }
    // A handler may have changed the tree, so the next Raycast must not trust the old lists.
    hitsValid_ = false;
    return handlers.empty() ? nullptr : target;
}

template <typename Handler, typename Fn>
SceneObject* UISystem::ExecuteHierarchy(SceneObject* from, Fn&& fn) {
    return Execute<Handler>(HandlerObject<Handler>(from), std::forward<Fn>(fn));
}

// Turns this frame's input into events in a fixed order: hover, press, drag, release, wheel. Press
// and release are tested separately, so a quick tap that falls within one frame still makes a
// complete click.
void UISystem::ProcessPointer() {
    const Input& in = world_.input();
    hitsValid_ = false;
    inPointerPass_ = true;
    // Clears the flag however the function ends, an exception included; otherwise later Raycast
    // calls could take old lists for current ones.
    struct PassEnd {
        bool& flag;
        ~PassEnd() { flag = false; }
    } passEnd{inPointerPass_};
    const glm::vec2 pos = ToCanvasPixels(in.PointerPosition());
    const glm::vec2 window = in.PointerPosition();
    const bool moved = in.PointerPosition() != in.PreviousPointerPosition();
    if (moved || in.PointerPressedThisFrame() || in.PointerReleasedThisFrame()) {
        pointerSeen_ = true;
        UpdateHover(Raycast(window), pos);
    } else if (pointerSeen_) {
        // A still pointer: what the last frame drew under it (an opened window, say).
        UpdateHover(drawnUnderPointer_.Get(), pos);
    }
    if (in.PointerPressedThisFrame()) {
        // The keyboard focus is for players who use the keyboard; a press ends it.
        focused_.Reset();
        if (pressActive_) {
            // A press without the release of the previous one: end that one first.
            if (pointer_.dragging)
                Execute<IEndDragHandler>(dragObject_.Get(),
                                         [&](auto& h) { h.OnEndDrag(pointer_); });
            pressActive_ = false;
        }
        // Looked up again rather than taken from the hover step, whose handlers may have opened or
        // closed something under the pointer.
        SceneObject* hit = Raycast(window);
        pointer_ = PointerEventData{};
        pointer_.position = pointer_.pressPosition = pos;
        pointer_.pointerCurrentRaycast = hit;
        pointer_.eligibleForClick = true;
        // With no select handler under the pointer this passes null, so a press beside a text
        // field takes the selection away from it.
        SetSelected(HandlerObject<ISelectHandler>(hit));
        SceneObject* down =
            ExecuteHierarchy<IPointerDownHandler>(hit, [&](auto& h) { h.OnPointerDown(pointer_); });
        SceneObject* click = HandlerObject<IPointerClickHandler>(hit);
        // Without a handler for the press itself, the click handler's object counts as pressed.
        // The click target is kept apart because the two can be different objects.
        pressObject_ = down ? down : click;
        clickObject_ = click;
        pointer_.pointerPress = pressObject_.Get();
        // Often an ancestor of the pressed object, such as a list around a button; the drag step
        // below compares the two.
        dragObject_ = HandlerObject<IDragHandler>(hit);
        pointer_.pointerDrag = dragObject_.Get();
        Execute<IInitializePotentialDragHandler>(
            dragObject_.Get(), [&](auto& h) { h.OnInitializePotentialDrag(pointer_); });
        pressActive_ = true;
        lastPointer_ = pos;
    }
    // Objects may have gone since the last frame: the event carries only live ones.
    pointer_.pointerPress = pressObject_.Get();
    pointer_.pointerDrag = dragObject_.Get();
    if (pressActive_ && pos != lastPointer_) {
        pointer_.pointerCurrentRaycast = Raycast(window);
        pointer_.position = pos;
        pointer_.delta = pos - lastPointer_;
        // The distance is measured from where the press began, not from the last frame. With a
        // threshold of 10, a press at (100, 100) becomes a drag at (106, 108), exactly 10 away.
        if (!pointer_.dragging && dragObject_ &&
            (!pointer_.useDragThreshold ||
             glm::length(pos - pointer_.pressPosition) >= dragThreshold)) {
            pointer_.dragging = true;
            Execute<IBeginDragHandler>(dragObject_.Get(),
                                       [&](auto& h) { h.OnBeginDrag(pointer_); });
            // An object that handles both press and drag keeps its press and can still be clicked
            // on release.
            if (pressObject_.Get() != dragObject_.Get()) {
                // Dragging something else (a list under a button) is not a tap of the button.
                Execute<IPointerUpHandler>(pressObject_.Get(),
                                           [&](auto& h) { h.OnPointerUp(pointer_); });
                pressObject_.Reset();
                pointer_.pointerPress = nullptr;
                pointer_.eligibleForClick = false;
            }
        }
        // Also runs in the frame the drag starts, right after OnBeginDrag. The delta covers the
        // last step, not the way since the press.
        if (pointer_.dragging) {
            Execute<IDragHandler>(dragObject_.Get(), [&](auto& h) { h.OnDrag(pointer_); });
        }
        lastPointer_ = pos;
    }
    if (pressActive_ && in.PointerReleasedThisFrame()) {
        SceneObject* hit = Raycast(window);
        pointer_.position = pos;
        pointer_.delta = glm::vec2(0.0f);
        pointer_.pointerCurrentRaycast = hit;
        Execute<IPointerUpHandler>(pressObject_.Get(), [&](auto& h) { h.OnPointerUp(pointer_); });
        // A click needs press and release to lead to the same click handler; a press on one button
        // released over another clicks neither.
        if (pointer_.eligibleForClick && clickObject_ &&
            HandlerObject<IPointerClickHandler>(hit) == clickObject_.Get()) {
            Execute<IPointerClickHandler>(clickObject_.Get(),
                                          [&](auto& h) { h.OnPointerClick(pointer_); });
        }
        if (pointer_.dragging) {
            // The drop goes to whatever lies under the pointer, not to the dragged object, and
            // comes before OnEndDrag so that the target can react first.
            ExecuteHierarchy<IDropHandler>(hit, [&](auto& h) { h.OnDrop(pointer_); });
            Execute<IEndDragHandler>(dragObject_.Get(), [&](auto& h) { h.OnEndDrag(pointer_); });
        }
        // Cleared after the handlers, which still see dragging set during OnDrop and OnEndDrag.
        pressActive_ = false;
        pointer_.dragging = false;
        pressObject_.Reset();
        clickObject_.Reset();
        dragObject_.Reset();
    }
    if (in.WheelDelta() != 0.0f) {
        // The wheel gets event data of its own, so scrolling during a press leaves the state of
        // that press alone.
        PointerEventData e;
        e.position = pos;
        e.scrollDelta = {0.0f, in.WheelDelta()};
        e.pointerCurrentRaycast = Raycast(window);
        ExecuteHierarchy<IScrollHandler>(e.pointerCurrentRaycast, [&](auto& h) { h.OnScroll(e); });
    }
}

// ---------------------------------------------------------------------------------------------
// Hover

void UISystem::UpdateHover(SceneObject* over, glm::vec2 position) {
    // An object that went inactive had its handlers disabled on the way (no exit reaches them
    // now); it is entered afresh when it shows again.
    for (ObjectRef<SceneObject>* ref : {&hoverEnter_, &hoverExit_}) {
        if (*ref && (!(*ref)->activeInHierarchy() || (*ref)->IsDestroying())) ref->Reset();
    }
    // Enter and exit are tracked apart because different objects may handle them: a child with
    // only an enter handler can lie in a panel with only an exit handler.
    SceneObject* enter = HandlerObject<IPointerEnterHandler>(over);
    SceneObject* exit = HandlerObject<IPointerExitHandler>(over);
    if (hoverEnter_.Get() == enter && hoverExit_.Get() == exit) return;
    PointerEventData e;
    e.position = position;
    e.pointerCurrentRaycast = over;
    // The object left is told before the new one is entered.
    if (hoverExit_.Get() != exit) {
        SceneObject* left = hoverExit_.Get();
        hoverExit_ = exit;
        Execute<IPointerExitHandler>(left, [&](auto& h) { h.OnPointerExit(e); });
    }
    if (hoverEnter_.Get() != enter) {
        hoverEnter_ = enter;
        Execute<IPointerEnterHandler>(enter, [&](auto& h) { h.OnPointerEnter(e); });
    }
}

// ---------------------------------------------------------------------------------------------
// Keyboard focus

UISystem::Scope UISystem::FrontScope() const {
    // Scopes are found in draw order: the last one is drawn over the others.
    return scopes_.empty() ? Scope{nullptr, nullptr} : scopes_.back();
}

// Gives the Tab order within one scope: top to bottom, left to right within a row, then by
// focusOrder. The pointers lead into focusables_ and hold only until the next walk.
std::vector<const UISystem::Focusable*> UISystem::FocusOrder(const Scope& scope) const {
    std::vector<const Focusable*> order;
    for (const Focusable& f : focusables_) {
        if (f.scope == scope.object) order.push_back(&f);
    }
    // Since y points up, the top edge is y plus height, and the larger value comes first.
    auto top = [](const Focusable* f) { return f->rect.y + f->rect.height; };
    std::stable_sort(order.begin(), order.end(),
                     [&](const Focusable* a, const Focusable* b) { return top(a) > top(b); });
    // Rows: a button whose middle lies within the height of a row's top-most button belongs to
    // that row, so buttons of one row that differ a little in height keep their left-to-right
    // order.
    for (std::size_t start = 0; start < order.size();) {
        const Rect& first = order[start]->rect;
        // Example: the first button covers y 100 to 140. One at y 90 with height 40 has its middle
        // at 110 and joins the row; one at y 40 with the same height has it at 60 and starts the
        // next.
        std::size_t end = start + 1;
        while (end < order.size()) {
            const float middle = order[end]->rect.center().y;
            if (middle < first.y || middle > first.y + first.height) break;
            ++end;
        }
        std::stable_sort(
            order.begin() + static_cast<std::ptrdiff_t>(start),
            order.begin() + static_cast<std::ptrdiff_t>(end),
            [](const Focusable* a, const Focusable* b) { return a->rect.x < b->rect.x; });
        start = end;
    }
    // Lower values come first. The sort is stable, so buttons with equal focusOrder keep the row
    // order found above.
    std::stable_sort(order.begin(), order.end(), [](const Focusable* a, const Focusable* b) {
        return a->button->focusOrder < b->button->focusOrder;
    });
    return order;
}

// Yields null when the object is hidden, not clickable or outside the scope. The focus thus falls
// silent while a modal scope is open and is back once the scope closes, without being stored anew.
const UISystem::Focusable* UISystem::FindFocusable(const SceneObject* object,
                                                   const Scope& scope) const {
    if (!object) return nullptr;
    for (const Focusable& f : focusables_) {
        if (f.object == object && f.scope == scope.object) return &f;
    }
    return nullptr;
}

// Sends the click alone, without press or release events. What the event needs is copied from the
// target first, since a handler that causes a new walk clears the list the target lies in.
void UISystem::PressByKey(const Focusable& target) {
    // The same tap a pointer would make at the button's middle.
    PointerEventData e;
    e.position = e.pressPosition = target.rect.center();
    e.pointerCurrentRaycast = e.pointerPress = target.object;
    e.eligibleForClick = true;
    Execute<IPointerClickHandler>(target.object, [&](auto& h) { h.OnPointerClick(e); });
}

void UISystem::ProcessKeyboard() {
    Input& in = world_.input();
    const bool tab = in.KeyPressedThisFrame(keys::Tab);
    const bool escape = in.KeyPressedThisFrame(keys::Escape);
    const bool space = in.KeyPressedThisFrame(keys::Space);
    // Whichever Enter key was pressed is also the one consumed later; the main key wins if both
    // were.
    const KeyCode enterKey = in.KeyPressedThisFrame(keys::Enter) ? keys::Enter : keys::KeypadEnter;
    const bool enter = in.KeyPressedThisFrame(enterKey);
    // Leaves before the rebuild, so frames without these keys cost no extra layout and walk.
    if (!tab && !escape && !space && !enter) return;
    // The tree as the scripts left it last frame, with this frame's pointer events applied.
    RebuildHits();
    const Scope scope = FrontScope();
    if (tab) {
        const std::vector<const Focusable*> order = FocusOrder(scope);
        if (!order.empty()) {
            // Reached only with something to focus; otherwise Tab stays available to others.
            in.ConsumeKey(keys::Tab);
            // Tab leaves a text field for the buttons.
            SetSelected(nullptr);
            const Focusable* current = FindFocusable(focused_.Get(), scope);
            const auto at = std::find(order.begin(), order.end(), current);
            const std::size_t n = order.size();
            std::size_t next;
            // Without a current button, Tab starts at the first and Shift+Tab at the last.
            // FindFocusable's null ends up here too, as the order holds no null entries.
            if (at == order.end()) {
                next = in.ShiftHeld() ? n - 1 : 0;
            } else {
                const auto i = static_cast<std::size_t>(at - order.begin());
                // Wraps round at both ends. Adding n first keeps the unsigned value from dropping
                // below zero: with three buttons, going back from 0 gives 2.
                next = in.ShiftHeld() ? (i + n - 1) % n : (i + 1) % n;
            }
            focused_ = order[next]->object;
        }
    }
    const Focusable* pressed = nullptr;
    // Keys typed into a text field are the field's.
    if (!selected_) {
        // A focused button comes before the scope's default button, and it alone reacts to Space.
        if (const Focusable* current = FindFocusable(focused_.Get(), scope);
            current && (enter || space)) {
            pressed = current;
            if (enter) in.ConsumeKey(enterKey);
            if (space) in.ConsumeKey(keys::Space);
        } else if (enter && scope.scope) {
            // The default button must be focusable in this scope, so a hidden or disabled one is
            // not pressed and Enter is not consumed.
            Button* button = scope.scope->DefaultButton();
            pressed = button ? FindFocusable(&button->object(), scope) : nullptr;
            if (pressed) in.ConsumeKey(enterKey);
        }
    }
    // An open scope takes Esc whether or not it has something to press for it now.
    const Focusable* cancel = nullptr;
    if (escape && scope.scope) {
        in.ConsumeKey(keys::Escape);
        Button* button = scope.scope->CancelButton();
        // A cancel button that cannot be focused gives null: Esc is then consumed without pressing
        // anything.
        cancel = button ? FindFocusable(&button->object(), scope) : nullptr;
    }
    // One press per frame: the first may change the tree the second was found in.
    if (pressed) {
        PressByKey(*pressed);
    } else if (cancel) {
        PressByKey(*cancel);
    }
}

// Looks the focus up in the lists of the current walk, so no ring is drawn around a button that is
// hidden, disabled or behind an open scope.
void UISystem::DrawFocusRing(const DrawContext& walkContext) {
    const Focusable* f = FindFocusable(focused_.Get(), FrontScope());
    if (!f) return;
    DrawContext ctx = walkContext;
    if (f->clip) ctx.scissor = ToScissor(*f->clip, ctx.screenHeight);
    glm::vec4 color = focusRingColor;
    // The ring fades together with the groups around the button.
    color.a *= f->alpha;
    const float g = focusRingGap, w = focusRingWidth;
    // The ring's inner edge. With gap 2 and width 3, a button from x 100 to 150 gets an inner edge
    // from 98 to 152 and an outer one from 95 to 155.
    const Rect r{f->rect.x - g, f->rect.y - g, f->rect.width + 2.0f * g, f->rect.height + 2.0f * g};
    const render::Rect uv{0, 0, 1, 1};
    // The two horizontal strips take in the corners and the two vertical ones stop short of them.
    // No spot is covered twice, which would show with a translucent colour.
    ctx.AddQuad({r.x - w, r.y - w, r.width + 2.0f * w, w}, uv, color, render::kNoTexture);
    ctx.AddQuad({r.x - w, r.y + r.height, r.width + 2.0f * w, w}, uv, color, render::kNoTexture);
    ctx.AddQuad({r.x - w, r.y, w, r.height}, uv, color, render::kNoTexture);
    ctx.AddQuad({r.x + r.width, r.y, w, r.height}, uv, color, render::kNoTexture);
}

}  // namespace platform::ui
