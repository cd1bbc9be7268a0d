/*
 * Checks how the interface finds sprites on disk and how painted sprites hand their pixels to a
 * renderer. The fixture tests write a tiny PNG into a temporary folder, point the UI system's
 * sprite root at it and look sprites up by relative path without an extension. The pixel test
 * draws a painted sprite and a plain one in two worlds, one after the other, and compares what a
 * recording renderer received. It also counts calls of the painter, so the counter has to be reset
 * after the setup and before the first draw.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <unistd.h>

#include <stb_image_write.h>

#include "platform/core/Log.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform::ui {
namespace {

using testing::UiWorld;

class Sprites : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps test processes that run at the same time from
        // deleting each other's files in TearDown.
        root = std::filesystem::temp_directory_path() /
               ("bg_ui_sprites_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "avatars");
        // A 4 × 3 image with 4 bytes per pixel takes 48 bytes; one row takes 4 * 4 = 16, the
        // stride passed to the writer.
        std::vector<unsigned char> px(4 * 3 * 4, 200);
        ASSERT_TRUE(
            stbi_write_png((root / "avatars" / "avatar_01.png").c_str(), 4, 3, 4, px.data(), 16));
        ui.ui->spriteRoot = root;
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::filesystem::path root;
    UiWorld ui;
};

TEST_F(Sprites, LoadByPathFromTheSpriteFolder) {
    SpriteRef s = ui.ui->LoadSprite("avatars/avatar_01");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->width(), 4);
    EXPECT_EQ(s->height(), 3);
    EXPECT_EQ(s->name(), "avatar_01");
    // s still holds the sprite, so the second lookup has to give the same object, not an equal
    // copy.
    EXPECT_EQ(ui.ui->LoadSprite("avatars/avatar_01"), s) << "one sprite while it is in use";
    EXPECT_NE(ui.ui->TextureOf(s), render::kNoTexture);
}

TEST_F(Sprites, MissingOrEscapingPathsGiveNone) {
    log::Capture capture;
    EXPECT_FALSE(ui.ui->LoadSprite("avatars/avatar_99"));
    EXPECT_TRUE(capture.Contains("avatars/avatar_99"));
    EXPECT_FALSE(ui.ui->LoadSprite("../avatars/avatar_01"));
    EXPECT_FALSE(ui.ui->LoadSprite("/etc/passwd"));
    EXPECT_FALSE(ui.ui->LoadSprite(""));
    // An unreadable file is not an image.
    std::filesystem::create_directories(root / "chips");
    { std::ofstream(root / "chips" / "ruby.png") << "not a png"; }
    // The braces above close the stream first, so the text is on disk when the load reads it.
    EXPECT_FALSE(ui.ui->LoadSprite("chips/ruby"));
}

// Keeps what every texture was made from; otherwise the null renderer.
class RecordingRenderer final : public render::Renderer {
public:
    struct Upload {
        int w, h;
        std::vector<std::uint8_t> rgba;
        render::TextureFilter filter;
    };
    // Entries outlive DestroyTexture, so the size tells how many textures were made, as long as no
    // id is handed out twice.
    std::map<render::TextureId, Upload> uploads;

    render::TextureId CreateTexture(int w, int h, const std::uint8_t* rgba,
                                    render::TextureFilter filter) override {
        // The null renderer picks the id and decides on failure; a refused texture leaves no
        // entry. The copy takes w * h * 4 bytes, so 3 × 2 pixels give 24.
        const render::TextureId id = null_->CreateTexture(w, h, rgba, filter);
        if (id != render::kNoTexture)
            uploads[id] = {w, h,
                           rgba ? std::vector<std::uint8_t>(rgba, rgba + w * h * 4)
                                : std::vector<std::uint8_t>{},
                           filter};
        return id;
    }
    bool UpdateTexture(render::TextureId id, int x, int y, int w, int h,
                       const std::uint8_t* rgba) override {
        // Passed on but not recorded: an entry keeps the pixels given at creation, so art filled
        // in by a later update would not match.
        return null_->UpdateTexture(id, x, y, w, h, rgba);
    }
    void DestroyTexture(render::TextureId id) override { null_->DestroyTexture(id); }
    glm::ivec2 TextureSize(render::TextureId id) const override { return null_->TextureSize(id); }
    int MaxTextureSize() const override { return null_->MaxTextureSize(); }
    // Its textures hold what was uploaded, as a drawing renderer's do.
    bool DrawsPixels() const override { return true; }
    void Render(World&) override {}
    bool CaptureFrame(World&, render::Image&) override { return false; }

private:
    std::shared_ptr<render::Renderer> null_ = render::MakeNullRenderer();
};

// Painted art lets its pixels go once a renderer holds them, and a second interface in the
// same process (another window, another test) still gets the whole picture, painted again
// once. A sprite with nothing to paint it again keeps its pixels.
TEST(SpritePixels, APaintedSpriteGivesUpItsPixelsOnceUploadedAndPaintsThemForTheNext) {
    struct Case {
        const char* painted;
        // Makes the sprite from the painter.
        std::function<SpriteRef(const Sprite::Painter&)> make;
        // Counted from the reset below. A sprite made from paint() already has its pixels and
        // needs 0 paints, one painted on demand needs 1.
        int paintsForFirstUpload;
    };
    const Case cases[] = {
        {"when made",
         [](const Sprite::Painter& paint) {
             return std::make_shared<Sprite>("Art", 3, 2, paint(), paint);
         },
         0},
        {"when first drawn",
         [](const Sprite::Painter& paint) { return Sprite::PaintedOnDemand("Art", 3, 2, paint); },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.painted);
        int painted = 0;
        // Sprites keep a copy of this painter, which refers to the counter, so the counter is
        // declared before them and outlives them.
        auto paint = [&painted] {
            ++painted;
            std::vector<std::uint8_t> rgba(3 * 2 * 4);
            // The bytes run 5, 22, 39 and so on, wrapping past 255 (i = 15 gives 260, stored as
            // 4). All 24 differ, so swapped or shifted bytes are noticed.
            for (std::size_t i = 0; i < rgba.size(); ++i)
                rgba[i] = static_cast<std::uint8_t>(17 * i + 5);
            return rgba;
        };
        SpriteRef art = c.make(paint);
        art->border = {1, 0, 1, 0};
        art->filter = render::TextureFilter::Nearest;
        auto file = std::make_shared<Sprite>("File", 3, 2, paint());
        const std::vector<std::uint8_t> expected = paint();
        // The plain sprite, the expected bytes and, in the first case, the art itself have called
        // the painter by now; only paints caused by drawing may count.
        painted = 0;

        // Draws both sprites for a few frames in a new world; what art was made from.
        auto drawInNewWorld = [&]() -> RecordingRenderer::Upload {
            // The fixture is told to install no renderer, so the recording one is in place before
            // the first frame uploads anything.
            UiWorld ui(1280, 720, false);
            auto renderer = std::make_shared<RecordingRenderer>();
            render::Renderer::Install(ui.world, renderer);
            ui.Panel("Art", nullptr, {-100, 0}, {100, 100})
                ->object()
                .GetComponent<Image>()
                ->sprite = art;
            ui.Panel("File", nullptr, {100, 0}, {100, 100})
                ->object()
                .GetComponent<Image>()
                ->sprite = file;
            for (int i = 0; i < 3; ++i)
                ui.Frame();
            EXPECT_EQ(renderer->uploads.size(), 2u) << "each sprite once";
            EXPECT_EQ(renderer->uploads.at(ui.ui->TextureOf(file)).rgba, expected);
            // Returned by value, because the renderer and its map end with this world.
            return renderer->uploads.at(ui.ui->TextureOf(art));
        };

        const RecordingRenderer::Upload first = drawInNewWorld();
        EXPECT_EQ(first.rgba, expected);
        EXPECT_FALSE(art->holdsPixels());
        EXPECT_TRUE(file->holdsPixels());
        EXPECT_EQ(painted, c.paintsForFirstUpload);
        EXPECT_EQ(art->width(), 3);
        EXPECT_EQ(art->height(), 2);
        EXPECT_EQ(art->border, glm::vec4(1, 0, 1, 0));

        const RecordingRenderer::Upload second = drawInNewWorld();
        EXPECT_EQ(painted, c.paintsForFirstUpload + 1) << "painted again for the second only";
        EXPECT_EQ(second.rgba, first.rgba);
        EXPECT_EQ(second.w, 3);
        EXPECT_EQ(second.h, 2);
        EXPECT_EQ(second.filter, render::TextureFilter::Nearest);
        EXPECT_FALSE(art->holdsPixels());
        // Comes after the check of the count, since asking for pixels that are no longer held can
        // call the painter again.
        EXPECT_EQ(art->pixels(), expected) << "asked for directly";
    }
}

}  // namespace
}  // namespace platform::ui
