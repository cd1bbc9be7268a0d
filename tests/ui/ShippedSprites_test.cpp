// Every picture the dictionary names is shipped, so an avatar or checker set never shows up
// empty.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "ui/SpritesCollection.h"

namespace {

std::vector<std::string> PictureNames(const std::filesystem::path& tsv) {
    std::ifstream in(tsv);
    std::vector<std::string> names;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        const auto tab = line.find('\t');
        if (tab != std::string::npos)
            names.push_back(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1));
    }
    return names;
}

TEST(ShippedSprites, EveryDictionaryPictureLoadsByItsPath) {
    const char* source = std::getenv("BG_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::filesystem::path dict = std::filesystem::path(source) / "content/db/dictionary";
    struct Table {
        const char* file;
        const char* folder;
        std::size_t atLeast;
    };
    for (const Table& t : {Table{"avatars.tsv", SpritesCatalog::Folders::avatars, 48},
                           Table{"chips.tsv", SpritesCatalog::Folders::chips, 8}}) {
        const auto names = PictureNames(dict / t.file);
        EXPECT_GE(names.size(), t.atLeast) << t.file;
        platform::World world;
        for (const std::string& name : names) {
            const auto sprite = SpritesCatalog::LoadSprite(world, t.folder + name);
            ASSERT_TRUE(sprite) << t.folder << name;
            EXPECT_EQ(sprite->width(), 256);
            EXPECT_EQ(sprite->name(), name);
        }
    }
}

}  // namespace
