// Drawing through a real OpenGL context on SDL's offscreen driver (EGL on Mesa, no display).
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Highlight.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Window.h"

namespace platform::render {
namespace {

// Sets an environment variable (or unsets it, for nullopt) for one scope.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct Rgb {
    int r, g, b;
};
Rgb At(const Image& img, int x, int y) {
    const std::uint8_t* p = img.Pixel(x, y);
    return {p[0], p[1], p[2]};
}
bool Near(Rgb a, Rgb b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// A 160x120 window on the offscreen driver, or null with the reason in `error`.
std::unique_ptr<WindowBackend> OpenSmallWindow(World& world, std::string& error,
                                               WindowOptions options = {}) {
    options.width = 160;
    options.height = 120;
    return WindowBackend::Open(world, options, &error);
}

// Unpaced frames at full scale, through a camera looking down at the origin under a light from
// above; returns the camera.
SceneObject* AddCameraAndLight(World& world, WindowBackend& backend) {
    backend.SetPacing(false);
    world.GetService<Renderer>()->SetRenderScale(RenderScale::Percent100);
    SceneObject* cam = world.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform.localPosition = {0.0f, 1.2f, 1.0f};
    cam->transform.localRotation =
        glm::quatLookAt(glm::normalize(-cam->transform.localPosition), glm::vec3(0, 1, 0));
    cam->AddComponent<Camera>();
    SceneObject* light = world.CreateObject("Light");
    light->transform.localRotation =
        glm::quatLookAt(glm::normalize(glm::vec3(0.4f, -1.0f, 0.3f)), glm::vec3(0, 1, 0));
    light->AddComponent<DirectionalLight>();
    return cam;
}

class OffscreenWindow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        backend = OpenSmallWindow(world, error);
        ASSERT_TRUE(backend) << error;
        renderer = world.GetService<Renderer>();
        ASSERT_NE(renderer, nullptr);
    }
    SceneObject* CameraAndLight() { return AddCameraAndLight(world, *backend); }
    Image Frame() {
        Image img;
        EXPECT_TRUE(renderer->CaptureFrame(world, img));
        return img;
    }

    EnvVar driver{"SDL_VIDEODRIVER", "offscreen"};
    World world;
    std::unique_ptr<WindowBackend> backend;
    Renderer* renderer = nullptr;
};

TEST_F(OffscreenWindow, CanvasQuadsLandWhereTheirTopLeftPixelRectanglesSay) {
    ASSERT_EQ(world.screenWidth, 160);
    ASSERT_EQ(world.screenHeight, 120);
    // 2 × 2 texture: red, green on the top row; blue, white below.
    const std::uint8_t texels[] = {255, 0, 0,   255, 0,   255, 0,   255,
                                   0,   0, 255, 255, 255, 255, 255, 255};
    const TextureId tex = renderer->CreateTexture(2, 2, texels, TextureFilter::Nearest);
    ASSERT_NE(tex, kNoTexture);
    Canvas& canvas = renderer->canvas();
    canvas.AddColor({10, 10, 40, 20}, {1, 1, 0, 1});
    canvas.AddTexture({100, 10, 40, 40}, tex, {0, 0, 1, 1});
    // Clipped to its left half.
    canvas.AddColor({10, 70, 60, 30}, {0, 1, 1, 1}, ScissorRect{10, 70, 30, 30});
    // Half-transparent white over yellow.
    canvas.AddColor({10, 10, 10, 10}, {1, 1, 1, 0.5f});
    const Image img = Frame();
    const Rgb bg = At(img, 80, 60);

    EXPECT_TRUE(Near(At(img, 30, 25), {255, 255, 0}));
    EXPECT_TRUE(Near(At(img, 30, 35), bg)) << "the rectangle ends at y = 30";
    EXPECT_TRUE(Near(At(img, 110, 20), {255, 0, 0})) << "texture row 0 is the top";
    EXPECT_TRUE(Near(At(img, 130, 20), {0, 255, 0}));
    EXPECT_TRUE(Near(At(img, 110, 40), {0, 0, 255}));
    EXPECT_TRUE(Near(At(img, 20, 85), {0, 255, 255}));
    EXPECT_TRUE(Near(At(img, 50, 85), bg)) << "outside the scissor rectangle";
    EXPECT_TRUE(Near(At(img, 14, 14), {255, 255, 128}, 6)) << "straight alpha blending";

    // Unchanged frames are only shown again: a texture update must still reach the screen.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    ASSERT_TRUE(renderer->UpdateTexture(tex, 0, 0, 1, 1, white));
    EXPECT_TRUE(Near(At(Frame(), 110, 20), {255, 255, 255}));

    renderer->DestroyTexture(tex);
    renderer->canvas().Clear();
    renderer->canvas().AddTexture({100, 10, 40, 40}, tex, {0, 0, 1, 1});
    EXPECT_TRUE(Near(At(Frame(), 110, 20), bg)) << "a destroyed texture draws nothing";
}

TEST_F(OffscreenWindow, LitMeshAndTheGlowOfAHiddenHighlightedMesh) {
    SceneObject* cam = world.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform.localPosition = {0, 0, 1};
    auto* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = {0, 0, 0, 1};
    SceneObject* lightObject = world.CreateObject("Light");
    lightObject->AddComponent<DirectionalLight>();  // shines along −Z, toward the box

    auto material = std::make_shared<Material>();
    material->baseColor = {0.8f, 0.2f, 0.2f, 1.0f};
    SceneObject* box = world.CreateObject("Box");
    auto* mesh = box->AddComponent<MeshRenderer>(meshes::Box(glm::vec3(0.3f)), material);
    auto* glow = box->AddComponent<HighlightEffect>();
    glow->outlineColor = {0, 1, 0, 1};
    glow->outlineWidth = 0.05f;

    Image img = Frame();
    const Rgb lit = At(img, 80, 60);
    EXPECT_GT(lit.r, 100);
    EXPECT_GT(lit.r, lit.g + 50);
    EXPECT_TRUE(Near(At(img, 5, 5), {0, 0, 0}));

    // Changes that leave every object where it was still change the picture.
    material->baseColor = {0.2f, 0.2f, 0.8f, 1.0f};
    EXPECT_GT(At(Frame(), 80, 60).b, At(Frame(), 80, 60).r + 50);
    box->transform.localPosition.x = 0.5f;
    EXPECT_TRUE(Near(At(Frame(), 80, 60), {0, 0, 0})) << "moved out of the middle";
    box->transform.localPosition.x = 0.0f;

    // Lifted: the renderer is off, the outline stays.
    mesh->SetEnabled(false);
    glow->highlighted = true;
    glow->showWhenHidden = true;
    img = Frame();
    const Rgb centre = At(img, 80, 60);
    EXPECT_LT(centre.r, 20) << "the mesh itself is not drawn";
    EXPECT_GT(centre.g, 10) << "a faint body of glow";
    // The box spans about ±0.15 at distance 0.85: find the glow just outside its right edge.
    bool ring = false;
    for (int x = 80; x < 160; ++x)
        if (At(img, x, 60).g > 80 && At(img, x, 60).r < 30) ring = true;
    EXPECT_TRUE(ring) << "an outline around the silhouette";

    glow->showWhenHidden = false;
    img = Frame();
    EXPECT_TRUE(Near(At(img, 80, 60), {0, 0, 0})) << "hidden and not shown when hidden";
}

// An inner glow tints a highlighted mesh toward its colour, plain and textured alike, and
// leaves the light on it otherwise as it was.
TEST_F(OffscreenWindow, AnInnerGlowTintsAHighlightedMeshTowardItsColour) {
    CameraAndLight();
    auto white = std::make_shared<Image>(2, 2);
    std::fill(white->rgba.begin(), white->rgba.end(), std::uint8_t(255));
    for (const bool textured : {false, true}) {
        SCOPED_TRACE(textured ? "textured" : "plain");
        auto red = std::make_shared<Material>();
        red->baseColor = {0.8f, 0.1f, 0.1f, 1.0f};
        if (textured) red->texture = white;
        SceneObject* box = world.CreateObject("Box");
        box->AddComponent<MeshRenderer>(meshes::Box(glm::vec3(0.4f)), red);
        auto* glow = box->AddComponent<HighlightEffect>();
        glow->SetInnerGlow(1.0f, {0.1f, 0.9f, 0.2f, 1.0f});
        const Rgb plain = At(Frame(), 80, 60);
        glow->highlighted = true;
        const Rgb tinted = At(Frame(), 80, 60);
        EXPECT_GT(tinted.g, plain.g + 60) << plain.g << " -> " << tinted.g;
        EXPECT_LT(tinted.r, plain.r - 10) << plain.r << " -> " << tinted.r;
        EXPECT_GT(tinted.r, 60) << "the surface's own colour still shows through";
        glow->highlighted = false;
        EXPECT_TRUE(Near(At(Frame(), 80, 60), plain));
        world.Destroy(box);
    }
}

// What the window shows after the last frame: its back buffer, which the offscreen driver's
// swap leaves as it is.
Image Shown(int w, int h) {
    std::vector<std::uint8_t> rows(std::size_t(w) * std::size_t(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    Image out(w, h);
    const std::size_t stride = std::size_t(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(&out.rgba[std::size_t(y) * stride], &rows[std::size_t(h - 1 - y) * stride],
                    stride);
    for (std::size_t i = 3; i < out.rgba.size(); i += 4)
        out.rgba[i] = 255;
    return out;
}

std::size_t Differing(const Image& a, const Image& b) {
    if (a.rgba.size() != b.rgba.size()) return ~std::size_t(0);
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i)
        n += a.rgba[i] != b.rgba[i] ? 1 : 0;
    return n;
}

// A frame redraws only around what changed, and puts only that into the window, which keeps
// the rest; both kept rests must be what a whole redraw would draw there, shadows, outlines and
// the interface over them included, to the last bit, at every scale of the scene.
TEST_F(OffscreenWindow, RedrawingOnlyWhatChangedGivesTheWholeRedrawsPixels) {
    backend->SetPacing(false);
    SceneObject* cam = world.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform.localPosition = {0.0f, 1.2f, 1.0f};
    cam->transform.localRotation =
        glm::quatLookAt(glm::normalize(-cam->transform.localPosition), glm::vec3(0, 1, 0));
    auto* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = {0.1f, 0.1f, 0.2f, 1};
    SceneObject* lightObject = world.CreateObject("Light");
    lightObject->transform.localRotation =
        glm::quatLookAt(glm::normalize(glm::vec3(0.4f, -1.0f, 0.3f)), glm::vec3(0, 1, 0));
    lightObject->AddComponent<DirectionalLight>();

    auto grey = std::make_shared<Material>();
    grey->baseColor = {0.7f, 0.7f, 0.7f, 1.0f};
    auto red = std::make_shared<Material>();
    red->baseColor = {0.8f, 0.2f, 0.2f, 1.0f};
    world.CreateObject("Floor")->AddComponent<MeshRenderer>(meshes::Plane(2.0f, 2.0f), grey);
    SceneObject* still = world.CreateObject("Still");
    still->transform.localPosition = {-0.3f, 0.1f, 0.0f};
    still->AddComponent<MeshRenderer>(meshes::Box(glm::vec3(0.2f)), grey);
    SceneObject* mover = world.CreateObject("Mover");
    mover->AddComponent<MeshRenderer>(meshes::Box(glm::vec3(0.15f)), red);
    auto* glow = mover->AddComponent<HighlightEffect>();
    glow->outlineColor = {0, 1, 0, 1};
    glow->outlineWidth = 0.02f;
    SceneObject* leaver = world.CreateObject("Leaver");
    leaver->transform.localPosition = {0.3f, 0.05f, 0.3f};
    auto* leaverMesh = leaver->AddComponent<MeshRenderer>(meshes::Box(glm::vec3(0.1f)), red);

    // The interface over it: a half-transparent panel across the window, a label whose
    // pixels change, a marker that moves, and one clipped by its scissor.
    std::uint8_t label[4 * 4 * 4];
    std::fill(std::begin(label), std::end(label), std::uint8_t(200));
    const TextureId labelTexture = renderer->CreateTexture(4, 4, label, TextureFilter::Linear);
    ASSERT_NE(labelTexture, kNoTexture);
    auto interfaceOf = [&](std::size_t i) {
        Canvas& canvas = renderer->canvas();
        canvas.Clear();
        canvas.AddColor({0, 90, 160, 30}, {0.2f, 0.3f, 0.9f, 0.5f});
        canvas.AddTexture({12.5f, 95.25f, 30, 12}, labelTexture, {0, 0, 1, 1});
        if (i != 3)
            canvas.AddColor({5.0f + std::fmod(17.3f * float(i), 140.0f), 40, 9, 9},
                            {1, 1, 0, 0.7f});
        canvas.AddColor({100, 20, 40, 40}, {0, 1, 1, 0.6f},
                        ScissorRect{110, 10 + 6 * int(i), 20, 30});
        const std::uint8_t shade[4] = {std::uint8_t(20 * i), 255, 0, 255};
        if (i % 2 == 1) renderer->UpdateTexture(labelTexture, 1, 1, 1, 1, shade);
    };

    // Moving high through the air, its shadow far from it, and across the still box's shadow, lit
    // up on the way, while another box goes.
    const glm::vec3 path[] = {{0.2f, 0.6f, -0.2f},
                              {0.0f, 0.5f, 0.0f},
                              {-0.2f, 0.15f, 0.1f},
                              {-0.25f, 0.6f, 0.05f},
                              {0.1f, 0.08f, 0.2f}};
    const RenderScale scales[] = {RenderScale::Percent100, RenderScale::Percent75,
                                  RenderScale::Percent50};
    for (const RenderScale scale : scales) {
        SCOPED_TRACE(FixedScale(scale));
        renderer->SetRenderScale(scale);
        mover->transform.localPosition = {0.3f, 0.3f, -0.3f};
        leaverMesh->SetEnabled(true);
        interfaceOf(0);
        backend->EndFrame(world);
        // Each step is followed by a frame where only the interface changes.
        for (std::size_t i = 0; i < std::size(path); ++i) {
            mover->transform.localPosition = path[i];
            glow->highlighted = i % 2 == 1;
            if (i == 3) leaverMesh->SetEnabled(false);
            interfaceOf(2 * i + 1);
            backend->EndFrame(world);
            interfaceOf(2 * i + 2);
            backend->EndFrame(world);
        }
        const Image shown = Shown(world.screenWidth, world.screenHeight);
        const Image kept = Frame();
        // A change of view redraws all of it; back where it was, the picture is drawn afresh.
        cam->transform.localPosition.x = 0.05f;
        backend->EndFrame(world);
        cam->transform.localPosition.x = 0.0f;
        backend->EndFrame(world);
        EXPECT_EQ(Differing(shown, Shown(world.screenWidth, world.screenHeight)), 0u)
            << "the window's kept picture";
        const Image whole = Frame();
        // A still picture is drawn at full scale: of the scene kept at full scale only.
        if (FixedScale(scale) == 1.0f) {
            EXPECT_EQ(Differing(kept, whole), 0u) << "the scene's kept picture";
        }
        std::size_t reddish = 0, yellowish = 0;
        for (int y = 0; y < whole.height; ++y)
            for (int x = 0; x < whole.width; ++x) {
                const Rgb p = At(whole, x, y);
                reddish += p.r > p.g + 60 ? 1 : 0;
                yellowish += p.r > 180 && p.g > 180 && p.b < 100 ? 1 : 0;
            }
        EXPECT_GT(reddish, 50u) << "the mover is in the picture";
        EXPECT_GT(yellowish, 40u) << "the marker is in the picture";
    }
}

// A caster that comes to rest moves into the shadow map drawn once for what stands still. Its
// shadow stays exactly where and what it was, so the frames while it settles draw nothing.
TEST_F(OffscreenWindow, ACasterComingToRestRedrawsNothing) {
    SceneObject* cam = CameraAndLight();
    auto grey = std::make_shared<Material>();
    // The mover first: it goes into the static map ahead of what was there before it.
    SceneObject* die = world.CreateObject("Die");
    die->AddComponent<MeshRenderer>(meshes::Box(glm::vec3(0.15f)), grey);
    world.CreateObject("Floor")->AddComponent<MeshRenderer>(meshes::Plane(2.0f, 2.0f), grey);
    SceneObject* still = world.CreateObject("Still");
    still->transform.localPosition = {-0.3f, 0.1f, 0.0f};
    still->AddComponent<MeshRenderer>(meshes::Box(glm::vec3(0.2f)), grey);

    for (int i = 0; i < 5; ++i) {
        die->transform.localPosition = {0.05f * float(i), 0.4f - 0.06f * float(i), 0.0f};
        backend->EndFrame(world);
    }
    int presented = 0;
    for (int i = 0; i < 30; ++i) {
        backend->EndFrame(world);
        presented += backend->renderer().Presented() ? 1 : 0;
    }
    EXPECT_EQ(presented, 0) << "frames drawn while nothing moved";
    const Image shown = Shown(world.screenWidth, world.screenHeight);
    cam->transform.localPosition.x = 0.05f;
    backend->EndFrame(world);
    cam->transform.localPosition.x = 0.0f;
    backend->EndFrame(world);
    EXPECT_EQ(Differing(shown, Shown(world.screenWidth, world.screenHeight)), 0u);
}

// Under an opaque interface that fills the window, as a loading screen over a scene being built,
// a changing scene is not drawn; once it stands still for a frame it is drawn unseen, and the
// frame that uncovers it only shows it, as a whole redraw would have drawn it.
TEST_F(OffscreenWindow, ASceneUnderAnOpaqueScreenIsDrawnOnceItStandsStill) {
    SceneObject* cam = CameraAndLight();
    auto grey = std::make_shared<Material>();
    world.CreateObject("Floor")->AddComponent<MeshRenderer>(meshes::Plane(2.0f, 2.0f), grey);
    SceneObject* box = world.CreateObject("Box");
    box->AddComponent<MeshRenderer>(meshes::Box(glm::vec3(0.15f)), grey);
    GlRenderer& gl = backend->renderer();
    const float w = float(world.screenWidth), h = float(world.screenHeight);
    auto frame = [&](bool covered) {
        renderer->canvas().Clear();
        if (covered) renderer->canvas().AddColor({0, 0, w, h}, {0.2f, 0.1f, 0.1f, 1.0f});
        backend->EndFrame(world);
        return gl.SceneRedrawn();
    };

    for (int i = 0; i < 3; ++i) {
        box->transform.localPosition = {0.1f * float(i), 0.1f, 0.0f};
        EXPECT_FALSE(frame(true)) << "drawn while it changed, under cover, frame " << i;
    }
    EXPECT_TRUE(frame(true)) << "standing still, drawn unseen";
    EXPECT_FALSE(frame(true));
    EXPECT_FALSE(frame(false)) << "uncovered: drawn already";
    const Image shown = Shown(world.screenWidth, world.screenHeight);
    // Partly covered, the scene shows and is drawn as it changes.
    box->transform.localPosition.x = -0.1f;
    renderer->canvas().Clear();
    renderer->canvas().AddColor({0, 0, w * 0.5f, h}, {0.2f, 0.1f, 0.1f, 1.0f});
    backend->EndFrame(world);
    EXPECT_TRUE(gl.SceneRedrawn());
    box->transform.localPosition.x = 0.2f;
    frame(false);
    cam->transform.localPosition.x = 0.05f;
    frame(false);
    cam->transform.localPosition.x = 0.0f;
    frame(false);
    EXPECT_EQ(Differing(shown, Shown(world.screenWidth, world.screenHeight)), 0u);
}

// The frame statistics say how much of the scene each frame drew again: all of it at first,
// a small part around one small box that moved, nothing for an interface change; with every
// redraw made whole, the same small move draws all of it, and the picture is the same.
TEST(WindowFrameStats, EachRowSaysTheShareOfTheSceneDrawnAndWhenTheFrameEnded) {
    EnvVar driver{"SDL_VIDEODRIVER", "offscreen"};
    const auto file = std::filesystem::temp_directory_path() /
                      ("frame-stats-" + std::to_string(::getpid()) + ".csv");
    std::vector<Image> pictures;
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole" : "partial");
        World world;
        WindowOptions options;
        options.frameStats = file;
        options.redrawWhole = whole;
        std::string error;
        auto backend = OpenSmallWindow(world, error, options);
        ASSERT_TRUE(backend) << error;
        AddCameraAndLight(world, *backend);
        auto grey = std::make_shared<Material>();
        world.CreateObject("Floor")->AddComponent<MeshRenderer>(meshes::Plane(2.0f, 2.0f), grey);
        SceneObject* box = world.CreateObject("Box");
        box->AddComponent<MeshRenderer>(meshes::Box(glm::vec3(0.05f)), grey);
        backend->EndFrame(world);
        box->transform.localPosition = {0.02f, 0.0f, 0.0f};
        backend->EndFrame(world);
        Renderer& renderer = *world.GetService<Renderer>();
        renderer.canvas().AddColor({2, 2, 10, 10}, {1, 1, 0, 1});
        backend->EndFrame(world);
        backend->Finish(world);
        pictures.push_back(Shown(world.screenWidth, world.screenHeight));
        backend.reset();

        std::ifstream in(file);
        std::string header;
        std::getline(in, header);
        EXPECT_EQ(header, "frame,wall_ms,cpu_ms,redrawn,scale,area,t_ms");
        std::vector<double> area, t;
        for (std::string row; std::getline(in, row);) {
            std::vector<double> fields;
            std::istringstream cells(row);
            for (std::string cell; std::getline(cells, cell, ',');)
                fields.push_back(std::stod(cell));
            ASSERT_EQ(fields.size(), 7u) << row;
            area.push_back(fields[5]);
            t.push_back(fields[6]);
        }
        ASSERT_EQ(area.size(), 3u);
        EXPECT_EQ(area[0], 1.0);
        if (whole) {
            EXPECT_EQ(area[1], 1.0);
            EXPECT_EQ(area[2], 1.0);
        } else {
            EXPECT_GT(area[1], 0.0);
            EXPECT_LT(area[1], 0.5);
            EXPECT_EQ(area[2], 0.0) << "only the interface changed";
        }
        EXPECT_GT(t[0], 0.0);
        EXPECT_LE(t[0], t[1]);
        EXPECT_LE(t[1], t[2]);
    }
    std::filesystem::remove(file);
    EXPECT_EQ(Differing(pictures[0], pictures[1]), 0u);
}

// A whole redraw copies the picture of what stands still and draws again only around what moves.
// Frame after frame, as things start to move, come to rest, change their look, come and go, it
// must give the pixels that redrawing around each change gives, to the last bit.
TEST(WindowStillLayer, AWholeRedrawGivesThePixelsOfThePartialOnes) {
    EnvVar driver{"SDL_VIDEODRIVER", "offscreen"};
    std::vector<std::vector<Image>> runs;
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole" : "partial");
        World world;
        WindowOptions options;
        options.redrawWhole = whole;
        std::string error;
        auto backend = OpenSmallWindow(world, error, options);
        ASSERT_TRUE(backend) << error;
        AddCameraAndLight(world, *backend);
        auto grey = std::make_shared<Material>();
        grey->baseColor = {0.7f, 0.7f, 0.7f, 1.0f};
        auto red = std::make_shared<Material>();
        red->baseColor = {0.8f, 0.2f, 0.2f, 1.0f};
        auto glass = std::make_shared<Material>();
        glass->baseColor = {0.2f, 0.4f, 0.9f, 0.5f};
        glass->transparent = true;
        world.CreateObject("Floor")->AddComponent<MeshRenderer>(meshes::Plane(2.0f, 2.0f), grey);
        SceneObject* pane = world.CreateObject("Pane");
        pane->transform.localPosition = {0.0f, 0.25f, 0.25f};
        pane->AddComponent<MeshRenderer>(meshes::Box({0.3f, 0.2f, 0.01f}), glass);
        SceneObject* die = world.CreateObject("Die");
        die->AddComponent<MeshRenderer>(meshes::Box(glm::vec3(0.12f)), red);
        SceneObject* lamp = world.CreateObject("Lamp");
        lamp->transform.localPosition = {-0.3f, 0.1f, 0.0f};
        lamp->AddComponent<MeshRenderer>(meshes::Box(glm::vec3(0.2f)), grey);
        auto* glow = lamp->AddComponent<HighlightEffect>();
        glow->outlineColor = {0, 1, 0, 1};
        glow->outlineWidth = 0.02f;
        SceneObject* leaver = world.CreateObject("Leaver");
        leaver->transform.localPosition = {0.3f, 0.05f, 0.3f};
        auto* leaverMesh = leaver->AddComponent<MeshRenderer>(meshes::Box(glm::vec3(0.1f)), red);
        SceneObject* late = nullptr;

        std::vector<Image> frames;
        for (int i = 0; i < 48; ++i) {
            // Thrown, at rest long enough to join what stands still, picked up across the
            // pane's and the lamp's shadows, at rest again.
            if (i < 4 || (i >= 20 && i < 24))
                die->transform.localPosition = {0.3f - 0.04f * float(i % 20),
                                                0.5f - 0.1f * float(i % 20),
                                                -0.2f + 0.08f * float(i % 20)};
            glow->highlighted = i >= 14 && i < 30;
            if (i == 27) leaverMesh->SetEnabled(false);
            if (i == 12) {
                late = world.CreateObject("Late");
                late->transform.localPosition = {0.1f, 0.04f, -0.3f};
                late->AddComponent<MeshRenderer>(meshes::Box(glm::vec3(0.08f)), grey);
            }
            if (i == 36) world.Destroy(late);
            backend->EndFrame(world);
            frames.push_back(Shown(world.screenWidth, world.screenHeight));
        }
        runs.push_back(std::move(frames));
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (std::size_t i = 0; i < runs[0].size(); ++i)
        EXPECT_EQ(Differing(runs[0][i], runs[1][i]), 0u) << "frame " << i;
}

// A picture that can be painted again is not kept twice: once uploaded, the driver's copy is
// the only one. A renderer that comes later in the same run, as another window, gets it painted
// anew rather than an empty or broken texture.
TEST_F(OffscreenWindow, APictureGivenUpAfterUploadIsPaintedAgainForALaterRenderer) {
    int painted = 0;
    const auto picture = Repaintable([&painted] {
        ++painted;
        auto image = std::make_shared<Image>(4, 4);
        for (std::size_t i = 0; i < image->rgba.size(); i += 4) {
            const std::uint8_t teal[4] = {30, 170, 150, 255};
            std::memcpy(&image->rgba[i], teal, 4);
        }
        return image;
    });
    auto look = std::make_shared<Material>();
    look->texture = picture;
    look->unlit = true;
    auto drawnCentre = [&](World& w, WindowBackend& b) {
        w.CreateObject("Box")->AddComponent<MeshRenderer>(meshes::Box(glm::vec3(0.4f)), look);
        b.EndFrame(w);
        return At(Shown(w.screenWidth, w.screenHeight), w.screenWidth / 2, w.screenHeight / 2);
    };

    CameraAndLight();
    const Rgb first = drawnCentre(world, *backend);
    EXPECT_TRUE(Near(first, {30, 170, 150}, 6)) << first.r << "," << first.g << "," << first.b;
    EXPECT_TRUE(picture->rgba.empty()) << "the pixels were kept after the upload";
    EXPECT_EQ(painted, 1);

    backend.reset();
    World later;
    std::string error;
    auto second = OpenSmallWindow(later, error);
    ASSERT_TRUE(second) << error;
    AddCameraAndLight(later, *second);
    const Rgb again = drawnCentre(later, *second);
    EXPECT_TRUE(Near(again, first, 2)) << again.r << "," << again.g << "," << again.b;
    EXPECT_EQ(painted, 2);
}

TEST(WindowOpen, NoDisplayIsRefusedWithAHintAndNeverAnInvisibleWindow) {
    const std::optional<std::string> drivers[] = {std::nullopt, std::string("x11")};
    for (const auto& d : drivers) {
        SCOPED_TRACE(d.value_or("(unset)"));
        EnvVar driver("SDL_VIDEODRIVER", d);
        EnvVar display("DISPLAY", std::nullopt);
        EnvVar wayland("WAYLAND_DISPLAY", std::nullopt);
        World world;
        std::string error;
        auto backend = WindowBackend::Open(world, WindowOptions{}, &error);
        EXPECT_EQ(backend, nullptr);
        EXPECT_NE(error.find("--headless"), std::string::npos) << error;
        EXPECT_NE(error.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << error;
        EXPECT_EQ(world.GetService<Renderer>(), nullptr);
    }
}

}  // namespace
}  // namespace platform::render
