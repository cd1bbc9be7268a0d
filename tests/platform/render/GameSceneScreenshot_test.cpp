// The game scene drawn on SDL's offscreen driver and written as a PNG through the screenshot
// option, started the way the game starts on a fresh data folder. Where the scene graph says the
// board, the checkers and the dice are, the picture must show them in their colours, and the
// dice readout must show the thrown numbers. BG_GAME_SCREENSHOT=FILE keeps a copy of the PNG.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "content/game/Autoplay.h"
#include "content/game/SinglePlayerScene.h"
#include "content/shell/ShellScenes.h"
#include "engine/ChipController.h"
#include "engine/GameController.h"
#include "engine/ObjectsMovement.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using Pixel = std::function<bool(const unsigned char*)>;

// A fresh folder for the player's data and the PNG, removed with everything in it.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bg-shot-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data())) path = buffer.data();
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

// RGB rows, top row first.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* At(int x, int y) const { return &rgb[(std::size_t(y) * w + x) * 3]; }
    // The mean colour of a small square around a window point.
    glm::ivec3 Mean(glm::vec2 p, int half) const {
        glm::ivec3 sum{0};
        int n = 0;
        for (int y = int(p.y) - half; y <= int(p.y) + half; ++y)
            for (int x = int(p.x) - half; x <= int(p.x) + half; ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                sum += glm::ivec3(At(x, y)[0], At(x, y)[1], At(x, y)[2]);
                ++n;
            }
        return n ? sum / n : sum;
    }
    // Pixels inside a window rectangle (x, y, width, height) that pass `test`.
    int Count(const glm::vec4& r, const Pixel& test) const {
        int n = 0;
        for (int y = std::max(int(r.y), 0); y < std::min(int(r.y + r.w), h); ++y)
            for (int x = std::max(int(r.x), 0); x < std::min(int(r.x + r.z), w); ++x)
                n += test(At(x, y)) ? 1 : 0;
        return n;
    }
};

Picture Capture(platform::World& world) {
    platform::render::Image image;
    Picture p;
    if (!world.GetService<platform::render::Renderer>()->CaptureFrame(world, image)) return p;
    p.w = image.width;
    p.h = image.height;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        p.rgb.insert(p.rgb.end(), image.rgba.begin() + long(i), image.rgba.begin() + long(i) + 3);
    return p;
}

Picture Load(const std::filesystem::path& file) {
    Picture p;
    if (unsigned char* px = stbi_load(file.string().c_str(), &p.w, &p.h, nullptr, 3)) {
        p.rgb.assign(px, px + std::size_t(p.w) * p.h * 3);
        stbi_image_free(px);
    }
    return p;
}

// Window pixels (origin top left) of a world point.
glm::vec2 OnScreen(platform::World& world, const glm::vec3& point) {
    const glm::vec3 s = platform::render::Camera::Main(world)->WorldToScreenPoint(point);
    return {s.x, s.y};
}

// The window rectangle (x, y from the top left, width, height) of a named interface element.
glm::vec4 OnScreen(platform::World& world, const std::string& name) {
    auto& rt = *world.Find(name)->GetComponent<platform::ui::RectTransform>();
    const platform::ui::Rect r = rt.rect();
    const glm::vec3 a = rt.object().TransformPoint({r.x, r.y + r.height, 0.0f});
    const glm::vec3 b = rt.object().TransformPoint({r.x + r.width, r.y, 0.0f});
    return {a.x, float(world.screenHeight) - a.y, b.x - a.x, a.y - b.y};
}

bool GameSceneShown(platform::World& world) {
    return singleplayer::FindController(world) && !world.FindScene(shell::kLoadingScene);
}

bool WaitsForThePlayer(platform::World& world) {
    const GameController* gc = singleplayer::FindController(world);
    return GameSceneShown(world) && gc->phase() == MatchPhase::PlayerMove && !gc->boardLocked();
}

const Pixel kInk = [](const unsigned char* p) { return p[0] + p[1] + p[2] > 400; };
const Pixel kNearWhite = [](const unsigned char* p) {
    return p[0] > 215 && p[1] > 215 && p[2] > 215;
};

TEST(GameSceneScreenshot, ShowsTheBoardItsCheckersTheDiceAndTheirReadout) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const TempDir temp;
    ASSERT_FALSE(temp.path.empty());
    const std::filesystem::path& dir = temp.path;
    const std::filesystem::path file = dir / "game-scene.png";
    platform::SeedRunRandom(7);
    {
        platform::World world;
        world.SetService(std::make_shared<platform::device::Device>(dir / "player"));
        platform::audio::AudioSystem::InstallSilent(world);
        shell::ShellOptions shellOptions;
        shellOptions.shippedDataDir = platform::paths::ShippedDataDir();
        shellOptions.playerDataDir = dir / "player";
        shell::RegisterScenes(world, shellOptions);
        singleplayer::RegisterScene(world);
        world.LoadScene(shell::kGlobalsScene);

        platform::render::WindowOptions options;
        options.width = 640;
        options.height = 360;
        options.screenshot = file;
        std::string error;
        auto backend = platform::render::WindowBackend::Open(world, options, &error);
        ASSERT_TRUE(backend) << error;
        backend->SetPacing(false);
        auto frame = [&] {
            backend->BeginFrame(world);
            world.Step(1.0 / 60.0);
            backend->EndFrame(world);
        };

        // Before the first throw the readout holds no number.
        for (int i = 0; i < 600 && !GameSceneShown(world); ++i)
            frame();
        ASSERT_TRUE(GameSceneShown(world));
        for (int i = 0; i < 10; ++i)
            frame();
        const std::string waiting =
            world.Find("DiceText")->GetComponent<platform::ui::Text>()->text;
        ASSERT_EQ(waiting.find_first_of("123456"), std::string::npos) << waiting;
        const Picture before = Capture(world);
        ASSERT_EQ(before.w, 640);

        // The opening roll, the computer's turn when it starts, the player's own throw.
        for (int i = 0; i < 60 * 60 && !WaitsForThePlayer(world); ++i)
            frame();
        ASSERT_TRUE(WaitsForThePlayer(world)) << "the match never waited for the player";
        for (int i = 0; i < 30; ++i)
            frame();
        backend->Finish(world);
        ASSERT_EQ(backend->WriteError(), "");
        if (const char* keep = std::getenv("BG_GAME_SCREENSHOT"))
            std::filesystem::copy_file(file, keep,
                                       std::filesystem::copy_options::overwrite_existing);

        const Picture shot = Load(file);
        ASSERT_EQ(shot.w, 640) << "no PNG at " << file;
        ASSERT_EQ(shot.h, 360);
        std::set<int> colours;
        for (int y = 0; y < shot.h; y += 3)
            for (int x = 0; x < shot.w; x += 3)
                colours.insert(shot.At(x, y)[0] << 16 | shot.At(x, y)[1] << 8 | shot.At(x, y)[2]);
        EXPECT_GT(colours.size(), 500u) << "a textured, lit scene, not a flat fill";

        // Both dice, white, where the scene holds them.
        std::vector<glm::vec2> dice;
        for (platform::SceneObject* die : world.FindAllWithTag("Dice")) {
            const glm::vec2 p = OnScreen(world, die->Position());
            dice.push_back(p);
            EXPECT_GE(shot.Count({p.x - 5, p.y - 5, 11, 11}, kNearWhite), 8)
                << die->name() << " at " << p.x << ", " << p.y;
        }
        ASSERT_EQ(dice.size(), 2u);

        // Between the points' tips every column shows the teal felt of the field, lit, but
        // where a die or its shadow lies.
        const glm::vec3 light = world.Find("Light")->Rotation() * glm::vec3(0.0f, 0.0f, -1.0f);
        std::vector<std::pair<glm::vec2, float>> covered;
        for (platform::SceneObject* die : world.FindAllWithTag("Dice")) {
            const glm::vec3 at = die->Position();
            const float reach =
                1.5f * glm::length(OnScreen(world, at + glm::vec3(singleplayer::kDieSize, 0, 0)) -
                                   OnScreen(world, at));
            covered.emplace_back(OnScreen(world, at), reach);
            covered.emplace_back(OnScreen(world, at - light * (at.y / light.y)), reach);
        }
        int fieldSamples = 0;
        for (int c = 1; c <= 12; ++c) {
            const glm::vec2 p =
                OnScreen(world, world.Find("Column" + std::to_string(c))->Position());
            bool underADie = false;
            for (const auto& [d, reach] : covered)
                underADie = underADie || glm::length(p - d) < reach;
            if (underADie) continue;
            ++fieldSamples;
            const glm::ivec3 m = shot.Mean(p, 2);
            EXPECT_TRUE(m.g > m.r + 25 && m.b > m.r + 25 && m.g > 60)
                << "column " << c << ": " << m.r << " " << m.g << " " << m.b;
        }
        EXPECT_GE(fieldSamples, 10);
        // The frame's rails: darker walnut.
        for (const char* rail : {"rail-near", "rail-far", "rail-left", "rail-right"}) {
            const glm::ivec3 m = shot.Mean(OnScreen(world, world.Find(rail)->Position()), 2);
            EXPECT_TRUE(m.r > m.g && m.g > m.b && m.r > 60 && m.r < 160)
                << rail << ": " << m.r << " " << m.g << " " << m.b;
        }

        // Every checker in its colour where it lies: on a fresh data folder the player's are the
        // white set, the computer's the black one.
        const std::vector<platform::SceneObject*> chips = world.FindAllWithTag("Chip");
        EXPECT_EQ(chips.size(), 30u);
        for (platform::SceneObject* chip : chips) {
            const glm::vec2 p = OnScreen(world, chip->FindChild("Mesh")->Position());
            // A die that came to rest on a checker hides it, and so does the count on a stack.
            bool hidden = false;
            for (glm::vec2 d : dice)
                hidden = hidden || glm::length(p - d) < 14.0f;
            for (int k = 1; k <= 6; ++k) {
                const std::string count = "StackCount" + std::to_string(k);
                platform::SceneObject* badge = world.Find(count);
                if (!badge || !badge->activeInHierarchy()) continue;
                const glm::vec4 r = OnScreen(world, count);
                hidden = hidden || (p.x >= r.x - 4 && p.x <= r.x + r.z + 4 && p.y >= r.y - 4 &&
                                    p.y <= r.y + r.w + 4);
            }
            if (hidden) continue;
            const glm::ivec3 m = shot.Mean(p, 1);
            if (chip->name() == singleplayer::kWhiteChipTemplate) {
                EXPECT_TRUE(m.r > 200 && m.g > 200 && m.b > 200)
                    << "white at " << p.x << ", " << p.y << ": " << m.r << " " << m.g << " " << m.b;
            } else {
                EXPECT_TRUE(m.r < 90 && m.g < 90 && m.b < 90)
                    << "black at " << p.x << ", " << p.y << ": " << m.r << " " << m.g << " " << m.b;
            }
        }

        // The readout: the throw's light numbers on a darkened panel.
        const glm::vec4 panel = OnScreen(world, "DicePanel");
        EXPECT_GT(
            shot.Count(panel, [](const unsigned char* p) { return p[0] + p[1] + p[2] < 150; }),
            int(panel.z * panel.w * 0.6f));
        const GameController* gc = singleplayer::FindController(world);
        const std::string shown = world.Find("DiceText")->GetComponent<platform::ui::Text>()->text;
        EXPECT_NE(shown.find(std::to_string(gc->match().diceValue1)), std::string::npos) << shown;
        EXPECT_GT(shot.Count(OnScreen(world, "DiceText"), kInk), 40) << shown;
    }
}

// A checker picked up, the player's by a tap or the computer's by its choice, is still the
// checker of its colour, lifted off the board, with an orange outline round it, from the lift
// until it lands: never a ring of light over a washed-out disc.
// The window pixels of a die in the picture: the light faces joined to the one at its middle,
// from their top row to their bottom one.
int DieHeightInPixels(const Picture& shot, glm::vec2 middle) {
    auto light = [&](int x, int y) {
        const unsigned char* p = shot.At(x, y);
        return p[0] > 140 && p[1] > 140 && p[2] > 120 && std::abs(int(p[0]) - int(p[2])) < 70;
    };
    std::vector<bool> seen(std::size_t(shot.w) * shot.h, false);
    std::vector<glm::ivec2> todo{glm::ivec2(middle)};
    int top = shot.h, bottom = -1;
    while (!todo.empty()) {
        const glm::ivec2 q = todo.back();
        todo.pop_back();
        if (q.x < 0 || q.y < 0 || q.x >= shot.w || q.y >= shot.h) continue;
        const std::size_t i = std::size_t(q.y) * shot.w + q.x;
        if (seen[i] || !light(q.x, q.y)) continue;
        seen[i] = true;
        top = std::min(top, q.y);
        bottom = std::max(bottom, q.y);
        // The pips are dark: step over them to the face beyond.
        for (const glm::ivec2 d :
             {glm::ivec2(1, 0), glm::ivec2(-1, 0), glm::ivec2(0, 1), glm::ivec2(0, -1),
              glm::ivec2(3, 0), glm::ivec2(-3, 0), glm::ivec2(0, 3), glm::ivec2(0, -3)})
            todo.push_back(q + d);
    }
    return bottom < 0 ? 0 : bottom - top + 1;
}

class LiftedCheckers : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(LiftedCheckers, EitherSidesCheckerStaysItsColourRaisedAndOutlined) {
    const auto [width, height] = GetParam();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const TempDir temp;
    ASSERT_FALSE(temp.path.empty());
    platform::SeedRunRandom(7);
    platform::World world;
    world.SetService(std::make_shared<platform::device::Device>(temp.path / "player"));
    platform::audio::AudioSystem::InstallSilent(world);
    shell::ShellOptions shellOptions;
    shellOptions.shippedDataDir = platform::paths::ShippedDataDir();
    shellOptions.playerDataDir = temp.path / "player";
    shell::RegisterScenes(world, shellOptions);
    singleplayer::RegisterScene(world);
    world.LoadScene(shell::kGlobalsScene);
    platform::render::WindowOptions options;
    options.width = width;
    options.height = height;
    std::string error;
    auto backend = platform::render::WindowBackend::Open(world, options, &error);
    ASSERT_TRUE(backend) << error;
    backend->SetPacing(false);
    auto frame = [&] {
        backend->BeginFrame(world);
        world.Step(1.0 / 60.0);
        backend->EndFrame(world);
    };
    for (int i = 0; i < 600 && !GameSceneShown(world); ++i)
        frame();
    ASSERT_TRUE(GameSceneShown(world));
    // The human side played by taps, each lifted checker held up a while before its target.
    auto* player = world.Find("GameController")->AddComponent<singleplayer::ScriptedPlayer>();
    player->settleFrames = 40;
    const GameController* gc = singleplayer::FindController(world);

    const Pixel orange = [](const unsigned char* p) {
        return p[0] > 150 && p[0] > p[1] + 40 && p[1] > p[2] + 30;
    };
    // Both sides, each while held up and again in its flight.
    std::set<std::pair<int, bool>> seen;
    const ChipController* lifted = nullptr;
    int liftedFor = 0, movingFor = 0;
    for (int i = 0; i < 60 * 60 && seen.size() < 4; ++i) {
        frame();
        const ChipController* now = gc->selectedChip();
        liftedFor = now && now == lifted ? liftedFor + 1 : 0;
        lifted = now;
        const auto* motion = lifted ? lifted->object().GetComponent<ObjectsMovement>() : nullptr;
        movingFor = motion && motion->isMoving ? movingFor + 1 : 0;
        // Half way through its flight, or held up on its point.
        const bool flying = movingFor > 0;
        if (flying && movingFor != 12) continue;
        // Up from the board (the lift takes a quarter of a second) and drawn.
        if (!lifted || liftedFor < 20) continue;
        // On a fresh data folder the player's set is the white one, the computer's the black.
        const int colour = lifted->object().name() == singleplayer::kWhiteChipTemplate ? 1 : 2;
        const platform::SceneObject* mesh = lifted->MeshObject;
        const glm::vec3 top =
            mesh->Position() + glm::vec3(0.0f, singleplayer::kCheckerThickness * 0.5f, 0.0f);
        // Under a panel of the head-up display the picture shows the panel: a later lift.
        const glm::vec2 at = OnScreen(world, top);
        const float reach = glm::length(
            OnScreen(world, top + glm::vec3(singleplayer::kCheckerRadius + 0.02f, 0, 0)) - at);
        bool covered = false;
        for (const char* panel :
             {"StatusBand", "DicePanel", "PipsPanel", "RollButton", "MenuButton", "UndoButton",
              "DoneButton", "RulesButton", "HintButton"}) {
            const platform::SceneObject* o = world.Find(panel);
            if (!o || !o->activeInHierarchy()) continue;
            const glm::vec4 r = OnScreen(world, panel);
            covered = covered || (at.x + reach > r.x && at.x - reach < r.x + r.z &&
                                  at.y + reach > r.y && at.y - reach < r.y + r.w);
        }
        if (covered || !seen.insert({colour, flying}).second) continue;
        const Picture shot = Capture(world);
        ASSERT_EQ(shot.w, width);
        const std::string what = std::string(colour == 1 ? "the player's" : "the computer's") +
                                 (flying ? " checker in flight" : " lifted checker") + " at " +
                                 std::to_string(width) + "x" + std::to_string(height);
        EXPECT_GT(mesh->Position().y, singleplayer::kCheckerThickness) << what << " is not raised";
        const glm::ivec3 m = shot.Mean(at, 2);
        if (colour == 1) {
            EXPECT_TRUE(m.r > 190 && m.g > 180 && m.b > 150)
                << what << " is not light: " << m.r << " " << m.g << " " << m.b;
        } else {
            EXPECT_TRUE(m.r < 100 && m.g < 100 && m.b < 100)
                << what << " is not dark: " << m.r << " " << m.g << " " << m.b;
        }
        // While the computer plays, its throw stands in the display: at 720p each die is at
        // least 28 pixels high in the picture.
        if (colour == 2 && !flying && width == 1280 && height == 720) {
            for (const platform::SceneObject* die : world.FindAllWithTag("Dice")) {
                const int tall = DieHeightInPixels(shot, OnScreen(world, die->Position()));
                EXPECT_GE(tall, 28) << die->name() << " in the display";
                EXPECT_LT(tall, 60) << die->name() << ": the measure ran past the die";
            }
        }
        // The outline just outside the rim, left, right and beyond.
        const float out = singleplayer::kCheckerRadius + 0.003f;
        for (const glm::vec3 side :
             {glm::vec3(out, 0, 0), glm::vec3(-out, 0, 0), glm::vec3(0, 0, out)}) {
            const glm::vec2 p = OnScreen(world, top + side);
            EXPECT_GE(shot.Count({p.x - 2, p.y - 2, 5, 5}, orange), 10)
                << what << ": no outline at " << p.x << ", " << p.y;
        }
    }
    EXPECT_EQ(seen.size(), 4u) << "each side's checker, held and in flight";
    EXPECT_EQ(player->failedTaps, 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LiftedCheckers,
                         ::testing::Values(std::pair{1280, 720}, std::pair{800, 600},
                                           std::pair{720, 1280}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
