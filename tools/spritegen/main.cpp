// bg_spritegen <avatars.tsv> <chips.tsv> <output dir>: writes <output>/avatars/<pic>.png and
// <output>/chips/<name>.png for every row of the dictionary's two picture tables.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "tools/spritegen/Art.h"

namespace {

// One data row of either table. Avatars use both fields, while chips are drawn and named from the
// picture alone.
struct Row {
    int id;
    std::string picture;
};

// Rows of a table source: "#" comments, one header line, then id TAB picture.
bool ReadTable(const std::filesystem::path& file, std::vector<Row>& rows) {
    std::ifstream in(file);
    if (!in) {
        std::cerr << "bg_spritegen: cannot read " << file << "\n";
        return false;
    }
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        // Tested before the header flag, so comments and blank lines above the header line do not
        // use it up.
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        std::istringstream fields(line);
        std::string id, picture;
        // A row with no tab, or with nothing after it, is skipped silently. Columns past the
        // second are ignored, so 7, fox and note split by tabs give id 7 and picture "fox".
        if (!std::getline(fields, id, '\t') || !std::getline(fields, picture, '\t')) continue;
        try {
            // std::stoi throws for text that is not a number and for one out of int range; either
            // rejects the whole table.
            rows.push_back({std::stoi(id), picture});
        } catch (const std::exception&) {
            std::cerr << "bg_spritegen: " << file << ": bad id in line '" << line << "'\n";
            return false;
        }
    }
    return true;
}

bool Write(const std::filesystem::path& file, const content::ui::Raster& r) {
    const std::vector<std::uint8_t> px = r.ToRGBA8();
    // Rows are packed at four bytes per pixel, so a picture 10 pixels wide has a stride of 40. A
    // zero result means failure.
    if (!stbi_write_png(file.string().c_str(), r.width(), r.height(), 4, px.data(),
                        r.width() * 4)) {
        std::cerr << "bg_spritegen: cannot write " << file << "\n";
        return false;
    }
    return true;
}

}  // namespace

// Exits with 2 for a wrong argument count and 1 for a failed read or write; pictures written
// before a failure stay.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: bg_spritegen <avatars.tsv> <chips.tsv> <output dir>\n";
        return 2;
    }
    std::vector<Row> avatars, chips;
    // Both tables are read before the output is touched, so a bad one leaves no directories
    // behind.
    if (!ReadTable(argv[1], avatars) || !ReadTable(argv[2], chips)) return 1;
    const std::filesystem::path out = argv[3];
    std::filesystem::create_directories(out / "avatars");
    std::filesystem::create_directories(out / "chips");
    for (const Row& a : avatars) {
        if (!Write(out / "avatars" / (a.picture + ".png"), spritegen::DrawAvatar(a.id))) return 1;
    }
    for (const Row& c : chips) {
        if (!Write(out / "chips" / (c.picture + ".png"), spritegen::DrawChip(c.picture))) return 1;
    }
    return 0;
}
