#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>
#include <vector>

#include <stb_image_write.h>

#include "platform/core/Log.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform::ui {
namespace {

using testing::UiWorld;

class Sprites : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("bg_ui_sprites_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "avatars");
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
    EXPECT_FALSE(ui.ui->LoadSprite("chips/ruby"));
}

}  // namespace
}  // namespace platform::ui
