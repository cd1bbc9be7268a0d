#pragma once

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

class Canvas;

// The interface service of a world: lays out every canvas, fills the renderer's canvas with
// the frame's quads, routes pointer events by hit testing in draw order, and owns the fonts and
// the sprites loaded by path. The first Canvas created installs it.
//
// Frame order: pointer events are handled when the frame begins (after input is read, before
// the scripts' steps), layout and drawing when the scripts' steps and routines are done.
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
    render::TextureId TextureOf(const SpriteRef& sprite);

    // --- frame steps (the world calls them; tests may too) ---
    // Automatic layout, scroll limits and the canvas rectangles of every canvas.
    void Layout();
    // Layout, then this frame's quads into the renderer's canvas (when there is a renderer).
    void Draw();
    // The pointer events of this frame's input.
    void ProcessPointer();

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

    // --- keyboard focus ---
    SceneObject* selected() const { return selected_.Get(); }
    void SetSelected(SceneObject* object);

    // Pixels the pointer has to move from its press before a drag begins.
    float dragThreshold = 10.0f;

    // Quads added by the last Draw, for tests and benchmarks.
    std::size_t lastQuadCount() const { return lastQuadCount_; }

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
        kScroll = 2048
    };
    unsigned KindOf(const platform::Component& c);
    std::vector<Canvas*> RootCanvases();
    void Traverse(bool draw);
    void Visit(SceneObject& o, const ScreenTransform& parent, Walk walk);
    void AutoLayout(SceneObject& o);
    void RebuildHits();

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
    std::vector<HitTarget> hits_;
    std::unordered_map<const std::type_info*, unsigned> kinds_;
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
};

}  // namespace platform::ui
