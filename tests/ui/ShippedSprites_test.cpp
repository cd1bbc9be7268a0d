// Every picture the dictionary names is shipped, so an avatar or checker set never shows up
// empty, and the checkers on the board wear the set the player picked by its picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <stb_image.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "content/game/Looks.h"
#include "content/ui/CheckerArt.h"
#include "platform/core/Paths.h"
#include "platform/core/World.h"
#include "ui/SpritesCollection.h"

namespace {

// The rows of a table source under its header, split at tabs.
std::vector<std::vector<std::string>> Rows(const char* table) {
    const char* source = std::getenv("BG_SOURCE_DIR");
    EXPECT_NE(source, nullptr);
    std::ifstream in(std::filesystem::path(source ? source : ".") / "content/db/dictionary" /
                     table);
    EXPECT_TRUE(in) << table;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> fields;
        std::size_t from = 0;
        for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            fields.push_back(line.substr(from, tab - from));
        fields.push_back(line.substr(from));
        rows.push_back(fields);
    }
    return rows;
}

std::vector<std::string> Column(const char* table, std::size_t column) {
    std::vector<std::string> names;
    for (const auto& row : Rows(table))
        if (column < row.size() && !row[column].empty()) names.push_back(row[column]);
    return names;
}

TEST(ShippedSprites, EveryDictionaryPictureLoadsByItsPath) {
    struct Source {
        const char* table;
        std::size_t column;
        const char* folder;
    };
    // The opponents' avatars are named in the names table, three to a row.
    for (const Source& s : {Source{"avatars.tsv", 1, SpritesCatalog::Folders::avatars},
                            Source{"chips.tsv", 1, SpritesCatalog::Folders::chips},
                            Source{"bot_groups.tsv", 4, SpritesCatalog::Folders::avatars},
                            Source{"bot_groups.tsv", 5, SpritesCatalog::Folders::avatars},
                            Source{"bot_groups.tsv", 6, SpritesCatalog::Folders::avatars}}) {
        SCOPED_TRACE(std::string(s.table) + " column " + std::to_string(s.column));
        const auto names = Column(s.table, s.column);
        EXPECT_FALSE(names.empty());
        platform::World world;
        for (const std::string& name : names) {
            const auto sprite = SpritesCatalog::LoadSprite(world, s.folder + name);
            ASSERT_TRUE(sprite) << s.folder << name;
            EXPECT_EQ(sprite->width(), 256);
            EXPECT_EQ(sprite->name(), name);
        }
    }
}

// Awards draw an id at random and a new player starts with avatar 39 and checker sets 1 and 2.
TEST(ShippedSprites, PictureIdsRunFromOneWithoutGapsAndHoldTheStartingOnes) {
    struct Table {
        const char* file;
        std::size_t atLeast;
        int starting;
    };
    for (const Table& t : {Table{"avatars.tsv", 48, 39}, Table{"chips.tsv", 8, 2}}) {
        SCOPED_TRACE(t.file);
        const auto rows = Rows(t.file);
        EXPECT_GE(rows.size(), t.atLeast);
        EXPECT_GE(static_cast<int>(rows.size()), t.starting);
        std::set<std::string> pictures;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            ASSERT_GE(rows[i].size(), 2u);
            EXPECT_EQ(rows[i][0], std::to_string(i + 1));
            EXPECT_TRUE(pictures.insert(rows[i][1]).second) << rows[i][1] << " named twice";
        }
    }
}

glm::vec3 MeanInside(const std::uint8_t* rgba, int size, float fraction) {
    glm::vec3 sum(0.0f);
    int count = 0;
    const float c = static_cast<float>(size) / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (glm::length(glm::vec2(x + 0.5f - c, y + 0.5f - c)) > c * fraction) continue;
            const std::uint8_t* p = rgba + (static_cast<std::size_t>(y) * size + x) * 4;
            sum += glm::vec3(p[0], p[1], p[2]) / 255.0f;
            ++count;
        }
    }
    return sum / static_cast<float>(count);
}

TEST(ShippedSprites, EveryCheckerSetHasADesignedLookThatTheBoardWears) {
    const std::filesystem::path dir = platform::paths::ShippedDataDir() / "sprites/chips";
    for (const std::string& name : Column("chips.tsv", 1)) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(content::ui::DesignedCheckerLook(name)) << "draws in a made-up colour";
        int w = 0, h = 0, channels = 0;
        std::uint8_t* sprite =
            stbi_load((dir / (name + ".png")).string().c_str(), &w, &h, &channels, 4);
        ASSERT_NE(sprite, nullptr);
        const auto material = singleplayer::CheckerMaterial(name);
        ASSERT_TRUE(material->texture);
        material->texture->EnsurePixels();
        const int size = material->texture->width;
        // The middle of the top, inside the rim, in the picture and on the 3D checker; the
        // picture's own light and shadow shift it by a few levels only.
        const glm::vec3 drawn = MeanInside(sprite, w, 0.6f);
        const glm::vec3 board =
            MeanInside(material->texture->rgba.data(), size, 0.6f) * glm::vec3(material->baseColor);
        stbi_image_free(sprite);
        EXPECT_LT(glm::length(drawn - board), 0.08f)
            << "picture " << drawn.r << "," << drawn.g << "," << drawn.b << " board " << board.r
            << "," << board.g << "," << board.b;
    }
}

}  // namespace
