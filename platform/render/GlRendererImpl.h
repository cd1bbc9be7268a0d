#pragma once

// The OpenGL renderer's one object, shared by the files of its passes: set-up and the frame in
// GlRenderer.cpp, gathering in GlCollect.cpp, GPU objects in GlResources.cpp, then the shadow,
// lit, effects and interface passes and the presentation, each in a file of its own.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/core/World.h"
#include "platform/render/AutoScale.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/GlResources.h"
#include "platform/render/Highlight.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace platform::render::gl {

// Pixels [x0, x1) × [y0, y1) of the scene's picture, rows counted from the bottom as GL does.
struct ScreenRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const ScreenRect&) const = default;
};

inline ScreenRect Union(const ScreenRect& a, const ScreenRect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

inline ScreenRect Intersection(const ScreenRect& a, const ScreenRect& b) {
    const ScreenRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                       std::min(a.y1, b.y1)};
    return r.Empty() ? ScreenRect{} : r;
}

class GlRendererImpl final : public GlRenderer {
public:
    bool Init(std::string* error);
    ~GlRendererImpl() override {
        // The window backend calls Shutdown while the context is current; GL calls here would
        // hit a dead context.
    }

    void Shutdown() override;
    bool DrawsPixels() const override { return alive_; }
    bool Presented() const override { return presented_; }
    void ForcePresent() override { forcePresent_ = true; }
    bool CanvasCoversWindow(int width, int height) const;
    void PrepareUnseen(const DirectionalLight* light, bool shadows, glm::ivec2 size,
                       const glm::vec4& bg, std::uint64_t viewHash);
    void SetBackBufferKept(bool kept) override {
        backBufferKept_ = kept;
        forcePresent_ = true;
    }
    void WaitIdle() override {
        if (alive_) glFinish();
    }
    bool WarmUp(double budgetMs) override;
    void Prepare(const std::shared_ptr<Image>& image) override;
    void Prepare(const std::shared_ptr<Mesh>& mesh) override;

    // --- textures of the canvas ---
    TextureId CreateTexture(int w, int h, const std::uint8_t* rgba, TextureFilter filter) override;
    bool UpdateTexture(TextureId id, int x, int y, int w, int h, const std::uint8_t* rgba) override;
    void DestroyTexture(TextureId id) override;
    glm::ivec2 TextureSize(TextureId id) const override;
    int MaxTextureSize() const override { return maxTexture_; }

    // --- the frame ---
    void Render(World& world) override;
    float SceneScale() const override { return scale_; }
    bool SceneRedrawn() const override { return sceneRedrawn_; }
    double SceneArea() const override { return sceneArea_; }
    void SetRedrawWhole(bool on) override { redrawWhole_ = on; }
    void ReportFrameTime(double ms) override;
    bool CaptureFrame(World& world, Image& out) override;

private:
    // Every combination of shader and state that a frame can meet. Software GL compiles each
    // on its first draw, 30 to 100 ms apiece: drawn once into a few pixels while the loading
    // scene is up, they cost no game frame its smoothness.
    void QueueWarmSteps();
    void WarmOne();

    // Draws the scene into the kept target, only inside `only` when it is not empty: the rest
    // of the target still holds the last frame's picture, which is this frame's there.
    void DrawScene(bool haveCamera, const DirectionalLight* light, bool shadows,
                   const glm::vec4& bg, glm::ivec2 size, const ScreenRect& only);
    // Everything that decides the 3D scene's picture.
    std::uint64_t SceneInputsHash(glm::ivec2 size, const glm::vec4& bg, bool haveCamera,
                                  const DirectionalLight* light) const;

    float WantedScale() const;
    // The colour and depth the frame is drawn into, kept between frames.
    bool EnsureTarget(int width, int height);
    void ReleaseTarget();
    // Puts the frame into the window: the scene copied (or upscaled), then the interface; only
    // inside `only` (window pixels, rows from the bottom) when it is not empty, the rest of the
    // window's buffer holding the last picture, which is this frame's there.
    void Present(glm::ivec2 scene, int width, int height, const ScreenRect& only);
    // The window pixels a scene rectangle reaches once upscaled (a bilinear sample reads a texel
    // on each side).
    static ScreenRect SceneToWindow(const ScreenRect& r, glm::ivec2 scene, glm::ivec2 window);

    // Per-instance data, read by every mesh shader from attributes 3 to 7.
    struct Instance {
        glm::mat4 model;
        glm::vec4 glow;  // inner glow colour (rgb) and amount (a)
        // Inverse transpose of the model's 3 × 3 part, padded to three vec4 columns: cheaper
        // once per object here than once per vertex in the shader.
        glm::vec4 normal[3];
    };
    static Instance MakeInstance(const glm::mat4& model, const glm::vec4& glow);
    // Meshes drawn with the same look go out in one instanced draw per sub-mesh: on a software
    // rasteriser every draw call and uniform change costs tens of microseconds.
    struct Group {
        const MeshRenderer* first = nullptr;  // mesh, materials and flags of the whole group
        std::vector<Instance> instances;
        std::vector<const MeshRenderer*> members;  // one per instance
        std::size_t offset = 0;                    // first instance in the instance buffer
        float distance = 0.0f;                     // for sorting: from the camera
    };
    struct Outline {
        const MeshRenderer* renderer;
        const HighlightEffect* effect;
        std::size_t instance;  // in the instance buffer
    };

    static const DirectionalLight* FindLight(World& world);
    bool Visible(const MeshRenderer& r) const;
    static bool Transparent(const MeshRenderer& r);

    // Gathers the frame: instanced groups for the lit pass and the shadow casters, and the
    // outlines of highlighted meshes.
    void Collect(World& world, bool shadows);

    // Whether an opaque flat mesh (a table top, a floor) fills the whole view, so that nothing
    // of the background shows: the rays through the view's four corners all meet its rectangle
    // in front of its face, between the near and far planes. A rectangle and the view are
    // both convex, so what holds at the corners holds inside.
    static bool CoversView(const MeshRenderer& r, const glm::mat4& model,
                           const glm::mat4& inverseViewProj);
    static std::size_t GroupKey(const MeshRenderer& r, bool withLook);
    static bool SameLook(const MeshRenderer& a, const MeshRenderer& b);
    static Group& AddToGroup(std::vector<Group>& groups,
                             std::unordered_map<std::size_t, std::size_t>& index, bool withLook,
                             const MeshRenderer* r, const Instance& inst);

    void UploadInstances();

    // The part of the picture that a frame changes: a board game's frame moves a die or a
    // checker over a still board, and redrawing only around them (their old and new places and
    // their shadows) gives the same pixels at a fraction of a whole frame's cost. Everything
    // drawn is noted with what decides its look and where it lands on screen; what changed
    // look or place, came or went, marks its old and new rectangles. A change of view, light
    // or size redraws the whole picture.
    struct DrawnItem {
        const void* key;  // the renderer, or one byte into it for its outline
        std::uint64_t look;
        Bounds bounds;  // in the world, outline included
        bool caster;
        const MeshRenderer* renderer;  // none for an outline
    };
    struct Drawn {
        std::uint64_t look = 0;
        Bounds bounds;
        ScreenRect rect;
        std::uint64_t frame = 0;
        std::uint64_t stillSince = 0;  // in drawnFrame_
    };
    static std::uint64_t LookHash(const MeshRenderer& r, const Instance& inst);
    // What of a material shows in a picture, for the hashes that tell whether one changed.
    static void AddMaterial(Hasher& h, const Material* m);
    // What of a mesh renderer shows, besides where it stands.
    static void AddRenderer(Hasher& h, const MeshRenderer& r);
    std::uint64_t ViewHash(glm::ivec2 size, const glm::vec4& bg, bool haveCamera,
                           const DirectionalLight* light) const;
    // The screen rectangle of a box and, for a shadow caster, of the shadow it can throw.
    ScreenRect ProjectedRect(const Bounds& b, bool withShadow, glm::ivec2 size,
                             const DirectionalLight* light, float floorY) const;
    void FindChanges(glm::ivec2 size, const DirectionalLight* light, bool shadows);

    // Points the mesh's instance attributes at `first` in the instance buffer.
    void BindInstances(GpuMesh& g, std::size_t first);
    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh);
    static void FreeMesh(GpuMesh& g);
    GLuint ImageTexture(const std::shared_ptr<Image>& image);
    void SweepDeadResources();

    // What the shadow map was last drawn from; an unchanged scene keeps its shadow map.
    std::uint64_t ShadowInputsHash(const DirectionalLight& light) const;

    // What the lit pass needs of the light and the map's square.
    static std::uint64_t LightHash(const DirectionalLight& light);

    // The board and whatever rests on it are drawn once into the static map; only what moved
    // lately (dice, a flying checker) is drawn every frame, over a copy of it. A caster counts
    // as resting after kSettleFrames unmoved frames; the static map is drawn again when one
    // of its casters moves or goes, or when a moving one has come to rest.
    static constexpr std::uint64_t kSettleFrames = 10;
    void SplitCasters();
    void CopyStaticShadows();
    void DrawCasters(const std::vector<Group>& groups);
    void DrawShadowMap(const DirectionalLight& light);
    static bool MakeShadowMap(GLuint& texture, GLuint& fbo);

    // The map the lit pass reads: the static one alone while nothing moves.
    GLuint ShadowTexture() const { return dynamicCasters_.empty() ? staticMap_ : shadowMap_; }

    void DrawMeshes(const std::vector<Group>& opaque, const std::vector<Group>& transparent,
                    GLuint shadowMap, const DirectionalLight* light, bool shadows);

    // The still layer: the picture of what has stood still for a while (the board, the table,
    // the checkers at rest), lit and shadowed by those alone, kept between frames. A whole
    // redraw under an unchanged view copies it and draws only around what moves (dice, a
    // checker in flight, outlines, and the shadows they throw) instead of every pixel of the
    // scene again: outside those rectangles a whole frame has the layer's pixels, since what
    // moves neither covers them nor shades them. The layer is drawn again only where a thing
    // came to rest, started to move, came or went, and whole under a new view.
    struct LayerEntry {
        std::uint64_t look = 0;
        Bounds bounds;
        ScreenRect rect;
        bool drawn = false;   // drawn in the layer
        bool shadow = false;  // its shadow is (in the still shadows' map)
        std::uint64_t frame = 0;
    };
    // Notes what of this frame belongs in the layer, where the layer is out of date, and where
    // what is not in it draws (moving_).
    void NoteLayer(const DrawnItem& item, const Drawn& d, const ScreenRect& rect);
    void EndLayerNotes();
    // Brings the layer up to date for this frame's view, or only `rows` rows of what is out of
    // date when that is more; false when it cannot be made.
    bool DrawLayer(glm::ivec2 size, const glm::vec4& bg, const DirectionalLight* light,
                   bool shadows, std::uint64_t viewHash, int rows = 0);
    void ReleaseLayer();
    bool BuildLit(int v, std::string* error);

    // Makes the variant current, with this frame's camera and light on its first use.
    void UseLit(int variant);
    void DrawGroupLit(const Group& group, bool shadows);

    void CollectParticles(World& world);
    void DrawParticles(int height);

    // A glow around each highlighted mesh: grown copies of the mesh, widest and faintest first,
    // drawn from their back faces only, so the mesh's own depth hides them inside its outline
    // and they show as a rim around it. Outlines that show when hidden are drawn against a
    // depth buffer that holds only their own mesh, so nothing else covers them.
    void DrawOutlines();
    void DrawOutline(const Outline& o, bool alone);

    // Where this frame's interface can differ from the last one's (window pixels, rows from
    // the bottom): the old and new rectangles of every quad that is not the same as the one
    // drawn at its place in the list last frame. Notes this frame's quads for the next.
    struct CanvasChange {
        bool any = false;  // some quad differs, perhaps without touching a pixel
        ScreenRect rect;
    };
    CanvasChange CanvasChanges(int width, int height);
    // Draws the interface over the window's buffer; only inside `only` when it is not empty.
    void DrawCanvas(int width, int height, const ScreenRect& only = {});

    bool alive_ = false;
    bool shadowsAvailable_ = true;
    GLint maxTexture_ = 2048;
    static constexpr int kTextured = 1, kShadowed = 2, kUnlit = 4, kLitVariants = 8;
    bool litBuilt_[kLitVariants] = {};
    Program lit_[kLitVariants];
    std::uint64_t litFrame_[kLitVariants] = {};
    std::uint64_t frame_ = 0;
    const DirectionalLight* light_ = nullptr;
    Program* currentLit_ = nullptr;
    Program depth_, outline_, particles_, canvas_;
    GLuint white_ = 0, shadowMap_ = 0, shadowFbo_ = 0, staticMap_ = 0, staticFbo_ = 0;
    GLuint canvasVao_ = 0, canvasVbo_ = 0, particleVao_ = 0, particleVbo_ = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Image*, GpuImage> images_;
    std::unordered_map<TextureId, GpuTexture> textures_;
    TextureId lastTexture_ = kNoTexture;
    GLuint targetFbo_ = 0, targetColor_ = 0, targetDepth_ = 0;
    glm::ivec2 targetSize_{0};
    glm::ivec2 windowSize_{0};  // of the last frame
    std::uint64_t sceneHash_ = 0, viewHash_ = 0;
    struct DrawnQuad {
        CanvasQuad quad;
        std::uint64_t textureVersion;
    };
    std::vector<DrawnQuad> drawnQuads_;
    glm::ivec2 presentedSize_{0};  // of the window, at the last present
    std::vector<DrawnItem> drawnItems_;
    std::unordered_map<const void*, Drawn> drawn_;
    std::uint64_t drawnFrame_ = 0;
    ScreenRect changed_;
    bool hadParticles_ = false;
    float scale_ = 1.0f;
    AutoScale autoScale_;
    bool sceneRedrawn_ = false;
    bool sceneWhole_ = false;  // all of it, not only around what changed
    double sceneArea_ = 0.0;
    bool redrawWhole_ = false;
    std::uint64_t coveredHash_ = 0;  // the scene's last frame under an opaque interface
    bool warmedThisFrame_ = false;
    bool fullScale_ = false;    // while a still picture is taken
    bool viewCovered_ = false;  // an opaque mesh hides all of the background
    bool presented_ = false;
    bool forcePresent_ = true;
    bool backBufferKept_ = false;
    bool fillOnly_ = false;  // no camera: the frame is a plain fill under the interface
    glm::vec4 fillColor_{0.0f};

    // Warming: one draw per frame with a shader in a state the frames use, until all are done.
    struct WarmStep {
        int variant;  // a lit variant, or one of the kWarm* programs below
        bool blended;
        bool repeat;  // the texture's wrap mode (the rasteriser compiles per sampler state)
        bool window;  // into the window's buffer rather than the scaled scene's
        bool pot;     // the texture's sides powers of two
    };
    static constexpr int kWarmDepth = -1, kWarmOutline = -2, kWarmParticles = -3, kWarmCanvas = -4,
                         kWarmBlit = -5, kWarmCopy = -6, kWarmMeasure = -7;
    std::vector<WarmStep> warmSteps_;
    std::shared_ptr<Mesh> warmMesh_;
    std::shared_ptr<Image> warmImage_[2][2];  // [repeat][power-of-two]
    std::shared_ptr<Image> warmTall_[2];      // [repeat]
    GLuint warmFbo_ = 0, warmColor_ = 0, warmDepth_ = 0;

    GLuint instanceVbo_ = 0;
    std::vector<Group> opaque_, transparent_, staticCasters_, dynamicCasters_;
    std::vector<Group> layerOpaque_, layerTransparent_;
    std::unordered_map<const void*, LayerEntry> layer_;
    std::unordered_map<const MeshRenderer*, bool> inLayer_;  // this frame's, drawn in the layer
    ScreenRect layerDirty_, moving_;
    bool layerWhole_ = true;
    std::uint64_t layerView_ = 0;
    // Most frames redraw only what changed and never read the layer: after this many frames
    // unread it goes, and its memory (a picture the size of the scene) with it, until needed.
    static constexpr std::uint64_t kLayerIdleFrames = 600;
    std::uint64_t layerUsed_ = 0;  // in drawnFrame_
    glm::ivec2 layerSize_{0};
    GLuint layerFbo_ = 0, layerColor_ = 0;
    std::vector<std::pair<const MeshRenderer*, Instance>> casterList_;
    struct CasterState {
        glm::mat4 model{1.0f};
        const Mesh* mesh = nullptr;
        std::uint64_t version = 0;
        std::uint64_t stillSince = 0, seen = 0;  // in casterFrame_
        bool inStatic = false;
    };
    std::unordered_map<const MeshRenderer*, CasterState> casterState_;
    std::uint64_t casterFrame_ = 0;
    std::size_t staticCount_ = 0;
    bool staticValid_ = false;
    std::uint64_t lightHash_ = 0, dynamicHash_ = 0;
    std::vector<Outline> outlines_;
    std::vector<Instance> instanceData_;
    std::unordered_map<const MeshRenderer*, const HighlightEffect*> glowOf_;
    const Material* lastMaterial_ = nullptr;
    std::vector<CanvasVertex> canvasVertices_;
    std::vector<ParticleVertex> particleVertices_;
    glm::mat4 view_{1.0f}, proj_{1.0f}, viewProj_{1.0f}, lightViewProj_{1.0f};
    glm::vec3 cameraPos_{0.0f};
    std::uint32_t cullingMask_ = 0xFFFFFFFFu;
};

}  // namespace platform::render::gl
