#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Draw.h"
#include "platform/ui/Font.h"
#include "platform/ui/ModalScope.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Sprite.h"

namespace platform {
class Component;
class SceneObject;
class World;
namespace render {
class Renderer;
}
}  // namespace platform

namespace platform::ui {

class Button;
class Canvas;

// The interface service of a world: lays out every canvas, fills the renderer's canvas with
// the frame's quads, routes pointer events by hit testing in draw order, and owns the fonts and
// the sprites loaded by path. The first Canvas created installs it.
//
// Frame order: pointer events, then the keyboard's Tab, Enter, Space and Esc, are handled when
// the frame begins (after input is read, before the scripts' steps), so that a key the interface
// takes is consumed before the scene reads it; layout and drawing come when the scripts' steps
// and routines are done.
//
// Keyboard focus: Tab and Shift+Tab move it between the buttons a tap could press now (active,
// shown, interactable) in the keyboard's scope, the front-most open IModalScope or else the
// whole interface, in reading order: rows from top to bottom, left to right within a row. It
// wraps around at both ends. The focused button gets a ring; Enter or Space press it as a tap
// would. Only Tab sets the focus and any pointer press clears it, so a mouse player never sees
// the ring. Keys go to the interface only when they do something there (and Esc always while
// a scope is open); otherwise the scene reads them as before.
class UISystem {
public:
    explicit UISystem(World& world);
    ~UISystem();
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    // The world's interface service, created on first call.
    static UISystem& Install(World& world);
    static UISystem* Find(const World& world);

    World& world() const { return world_; }
    FontLibrary& fonts() { return fonts_; }

    // --- sprites ---
    // Where sprites are loaded from: the shipped data's "sprites" folder by default.
    std::filesystem::path spriteRoot;
    // The sprite at `path` below spriteRoot ("avatars/avatar_01"; ".png" is added when the path
    // has no extension). Null, with one log line, when there is no such readable image or the
    // path leaves the sprite folder. The same sprite is returned while it is in use.
    SpriteRef LoadSprite(const std::string& path);
    // The renderer's texture for a sprite, uploaded on first use; kNoTexture without renderer.
    // A sprite with a painter gives up its pixels once uploaded.
    render::TextureId TextureOf(const SpriteRef& sprite);
    // Whether the sprite is uploaded already, so a first draw of it would cost no painting.
    bool HasTexture(const SpriteRef& sprite) const;

    // --- frame steps (the world calls them; tests may too) ---
    // Automatic layout, scroll limits and the canvas rectangles of every canvas.
    void Layout();
    // Layout, then this frame's quads into the renderer's canvas (when there is a renderer).
    void Draw();
    // The pointer events of this frame's input, with enter and exit of the object under it.
    void ProcessPointer();
    // Focus moves and presses by this frame's keys.
    void ProcessKeyboard();

    // --- hit testing ---
    // The front-most object under a point in window pixels (top-left origin) that catches hits,
    // with the current layout; null when there is none.
    SceneObject* Raycast(glm::vec2 windowPixel);
    // Whether the pointer is over something of the interface that catches hits, so that the
    // scene under it (the board) should not take the press.
    bool IsPointerOverInterface();
    // Canvas pixels (y up) of a point in window pixels.
    glm::vec2 ToCanvasPixels(glm::vec2 windowPixel) const;
    // Every canvas group from the object up allows interaction.
    static bool GroupsAllowInteraction(const SceneObject& object);

    // Whether a pointer press is held (from its press to its release).
    bool pointerPressActive() const { return pressActive_; }
    // The object that took the last pointer enter and not yet its exit; null when none.
    SceneObject* hovered() const { return hoverEnter_.Get(); }

    // --- keyboard ---
    // The object keyboard text goes to (a focused input field); keys are its own meanwhile.
    SceneObject* selected() const { return selected_.Get(); }
    void SetSelected(SceneObject* object);
    // The object of the button with the keyboard focus; null when none. A focused button that
    // cannot be pressed now (hidden, out of the scope) keeps the focus but shows no ring.
    SceneObject* focused() const { return focused_.Get(); }
    // The object of the front-most open IModalScope, as of the last layout; null when none.
    SceneObject* modalScope() const { return modalScope_.Get(); }
    // The focus ring: screen pixels of outline, outside the button's rectangle by `focusRingGap`.
    glm::vec4 focusRingColor{0.86f, 0.66f, 0.30f, 1.0f};
    float focusRingWidth = 5.0f;
    float focusRingGap = 2.0f;

    // Pixels the pointer has to move from its press before a drag begins.
    float dragThreshold = 10.0f;

    // Quads added by the last Draw, for tests and benchmarks.
    std::size_t lastQuadCount() const { return lastQuadCount_; }
    // Off, a renderer that makes no pixels gets no quads, and only the hit areas are built: a
    // headless run that nobody watches spent a fifth of its time laying out glyphs for nobody.
    // On by default, so that the drawing itself can be tested without pixels.
    bool drawWithoutPixels = true;

private:
    friend class Canvas;
    void Register(Canvas& canvas);

    struct HitTarget {
        SceneObject* object;
        Rect rect;  // canvas pixels
        std::optional<Rect> clip;
    };
    struct Walk {
        DrawContext ctx;
        bool draw = false;
        bool blocks = true;
        std::optional<Rect> clip;
        // The parent's local rectangle (empty when it has none).
        Rect parentRect;
        // The innermost open modal scope around the object.
        SceneObject* scope = nullptr;
        // Every canvas group from the object up allows interaction (GroupsAllowInteraction).
        bool interactable = true;
    };
    // A button a tap could press, as the last traversal found it.
    struct Focusable {
        Button* button;
        SceneObject* object;
        Rect rect;  // canvas pixels
        std::optional<Rect> clip;
        float alpha;
        SceneObject* scope;
    };
    struct Scope {
        SceneObject* object;
        IModalScope* scope;
    };
    // What a component is to the interface, found once per component type.
    enum Kind : unsigned {
        kRect = 1,
        kGraphic = 2,
        kImage = 4,
        kText = 8,
        kRawImage = 16,
        kGroup = 32,
        kMask = 64,
        kButton = 128,
        kInputField = 256,
        kLayoutGroup = 512,
        kFitter = 1024,
        kScroll = 2048,
        kModalScope = 4096
    };
    unsigned KindOf(const platform::Component& c);
    unsigned FindKind(const std::type_info* type, const platform::Component& c);
    std::vector<Canvas*> RootCanvases();
    void Traverse(bool draw);
    void Visit(SceneObject& o, const ScreenTransform& parent, Walk walk);
    void AutoLayout(SceneObject& o);
    void RebuildHits();
    // The front-most hit target of the last traversal at a point in canvas pixels.
    SceneObject* HitAt(glm::vec2 canvasPixel) const;
    void UpdateHover(SceneObject* over, glm::vec2 position);
    // The front-most open scope of the last traversal (both null for the whole interface).
    Scope FrontScope() const;
    // The focusables of the front scope in reading order.
    std::vector<const Focusable*> FocusOrder(const Scope& scope) const;
    const Focusable* FindFocusable(const SceneObject* object, const Scope& scope) const;
    void PressByKey(const Focusable& target);
    void DrawFocusRing(const DrawContext& ctx);

    template <typename Handler>
    SceneObject* HandlerObject(SceneObject* from) const;
    template <typename Handler, typename Fn>
    SceneObject* Execute(SceneObject* target, Fn&& fn);
    template <typename Handler, typename Fn>
    SceneObject* ExecuteHierarchy(SceneObject* from, Fn&& fn);

    World& world_;
    FontLibrary fonts_;
    ListenerId beforeId_ = 0, afterId_ = 0;
    std::vector<ObjectRef<Canvas>> canvases_;
    // The active canvases not inside another one, as of a tree version, in registration order.
    std::vector<Canvas*> rootCandidates_;
    std::uint64_t rootCandidatesVersion_ = 0;
    std::size_t rootCandidatesRegistered_ = 0;
    std::vector<HitTarget> hits_;
    std::vector<Focusable> focusables_;
    std::vector<Scope> scopes_;
    std::unordered_map<const std::type_info*, unsigned> kinds_;
    // The kinds asked for most, straight by the type's address: every component of every object
    // is looked up twice a frame.
    struct KindSlot {
        const std::type_info* type = nullptr;
        unsigned kind = 0;
    };
    std::array<KindSlot, 64> kindSlots_{};
    // The objects under a root canvas that carry a layout group, a size fitter or a scroll
    // view, children before parents, as of the world's tree version: few among many.
    std::unordered_map<const SceneObject*, std::vector<SceneObject*>> arranged_;
    std::uint64_t arrangedVersion_ = 0;
    void CollectArranged(SceneObject& o, std::vector<SceneObject*>& out);
    bool hitsValid_ = false;
    bool inPointerPass_ = false;
    render::Renderer* renderer_ = nullptr;
    std::size_t lastQuadCount_ = 0;

    std::unordered_map<std::string, std::weak_ptr<Sprite>> spriteCache_;
    struct Uploaded {
        std::weak_ptr<Sprite> sprite;
        render::TextureId texture;
    };
    std::unordered_map<const Sprite*, Uploaded> textures_;
    std::uint64_t lastPurgeFrame_ = 0;

    // The pointer interaction in progress.
    PointerEventData pointer_;
    bool pressActive_ = false;
    ObjectRef<SceneObject> pressObject_, clickObject_, dragObject_;
    glm::vec2 lastPointer_{0.0f};
    ObjectRef<SceneObject> selected_;

    // Hover: nothing is under a pointer that has not yet moved or pressed.
    bool pointerSeen_ = false;
    ObjectRef<SceneObject> hoverEnter_, hoverExit_;
    // What the last drawing found under the pointer, for frames in which it does not move.
    ObjectRef<SceneObject> drawnUnderPointer_;

    ObjectRef<SceneObject> focused_;
    ObjectRef<SceneObject> modalScope_;
};

}  // namespace platform::ui
