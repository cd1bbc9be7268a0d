// bg_icongen <output dir>: writes the game's icon into an icon theme's tree,
// <output>/<N>x<N>/apps/backgammon.png for every size of kSizes and
// <output>/scalable/apps/backgammon.svg. One list of shapes makes both, so the pictures agree.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <stb_image_write.h>
#include <glm/geometric.hpp>

#include "content/ui/Raster.h"

namespace {

using content::ui::Hex;
using content::ui::Raster;

constexpr float kDesign = 256.0f;  // the drawing's own units; the SVG's view box
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// One filled figure in design units, y pointing down. Which fields count depends on `kind`: a
// triangle ignores both radii, and only a ring reads halfWidth. The colour is a borrowed pointer,
// here to string literals. A shape's place in the list is its painting order, later ones covering
// earlier ones.
struct Shape {
    enum Kind { RoundedRect, Triangle, Disc, Ring } kind;
    std::vector<glm::vec2> points;  // the rectangle's corners, the triangle's, the circle's centre
    float radius = 0;               // the corners', the circle's
    float halfWidth = 0;            // a ring's
    const char* colour;
};

// Signed distance to a triangle (negative inside).
float TriangleDistance(glm::vec2 p, const std::vector<glm::vec2>& v) {
    // Holds the squared distance to the nearest edge found so far; the root is taken once, at the
    // end.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    // j trails i by one corner, starting at the last, so the closing edge is covered too. The
    // update must set j before it advances i.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const glm::vec2 e = v[j] - v[i], w = p - v[i];
        // The clamp keeps the nearest point on the edge itself and not on its endless line. The
        // corners must differ, as an edge of no length would divide zero by zero.
        const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // Flips the sign for each edge that a level ray from p crosses, whichever way the corners
        // run. For corners (0,0), (4,0), (2,4) and p = (2,1) only the edge between (4,0) and (2,4)
        // flips it, so the result is -1: inside, one unit from the base. Pairing >= with < counts
        // a corner shared by two edges once.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float Distance(const Shape& s, glm::vec2 p) {
    switch (s.kind) {
        case Shape::RoundedRect: {
            // Turns two opposite corners into centre and half extents: (8,8) and (248,248) become
            // (128,128) and (120,120).
            const glm::vec2 centre = (s.points[0] + s.points[1]) * 0.5f;
            const glm::vec2 half = (s.points[1] - s.points[0]) * 0.5f;
            return content::ui::RoundedBox(p, centre, half, s.radius);
        }
        case Shape::Triangle:
            return TriangleDistance(p, s.points);
        case Shape::Disc:
            return content::ui::Circle(p, s.points[0], s.radius);
        case Shape::Ring:
            return content::ui::Ring(p, s.points[0], s.radius, s.halfWidth);
    }
    // For a kind not handled above: so far outside that it would paint nothing.
    return 1e9f;
}

// A board seen from above, two of its twelve points a side, with a white and a black checker.
std::vector<Shape> Drawing() {
    std::vector<Shape> shapes;
    shapes.push_back({Shape::RoundedRect, {{8, 8}, {248, 248}}, 30, 0, "#6E4220"});
    shapes.push_back({Shape::RoundedRect, {{26, 26}, {230, 230}}, 8, 0, "#2E5B3C"});
    const float left = 26, right = 230, bar = 8, top = 26, bottom = 230, depth = 86;
    // Width of one half of the field without the bar: (204 - 16) / 2 = 94. The halves run from 26
    // to 120 and from 136 to 230, with three points of about 31.3 in each.
    const float half = (right - left - 2 * bar) / 2;
    for (int side = 0; side < 2; ++side) {
        const float x0 = side == 0 ? left : 128 + bar;
        for (int i = 0; i < 3; ++i) {
            const float a = x0 + half * i / 3.0f, b = x0 + half * (i + 1) / 3.0f;
            const float m = (a + b) / 2;
            // Adding `side` carries the alternation across the bar: light, dark, light, then dark,
            // light, dark. The bottom row swaps the colours, so facing points differ.
            const bool light = (i + side) % 2 == 0;
            shapes.push_back({Shape::Triangle,
                              {{a, top}, {b, top}, {m, top + depth}},
                              0,
                              0,
                              light ? "#E9D8B0" : "#A8362A"});
            shapes.push_back({Shape::Triangle,
                              {{a, bottom}, {m, bottom - depth}, {b, bottom}},
                              0,
                              0,
                              light ? "#A8362A" : "#E9D8B0"});
        }
    }
    shapes.push_back({Shape::RoundedRect, {{128 - bar, 26}, {128 + bar, 230}}, 0, 0, "#6E4220"});
    const auto checker = [&](glm::vec2 c, const char* face, const char* rim) {
        // The disc must come first, as the rings are painted on it. The outer ring covers 21 - 3
        // to 21 + 3, so it ends exactly at the disc's edge of 24.
        shapes.push_back({Shape::Disc, {c}, 24, 0, face});
        shapes.push_back({Shape::Ring, {c}, 21, 3, rim});
        shapes.push_back({Shape::Ring, {c}, 11, 2, rim});
    };
    // Middle of the leftmost point, a sixth of a half in: about 41.7. `last` is the middle of the
    // rightmost one, about 214.3.
    const float first = left + half / 6;
    const float last = 128 + bar + half * 5 / 6;
    // Centres 50 apart with a diameter of 48 leave a gap of 2 between stacked checkers, and the
    // same 2 to the field's edge: 204 + 24 = 228 against 230.
    checker({first, 204}, "#F3EEE4", "#A89A80");
    checker({first, 154}, "#F3EEE4", "#A89A80");
    checker({last, 52}, "#2B2725", "#5A524C");
    checker({last, 102}, "#2B2725", "#5A524C");
    return shapes;
}

Raster Draw(const std::vector<Shape>& shapes, int size) {
    Raster r(size, size);
    // Design units per pixel: 16 for the 16-pixel icon, where pixel position (8,8) falls on the
    // drawing's centre (128,128), and 1 for the 256-pixel one.
    const float k = kDesign / float(size);
    for (const Shape& s : shapes) {
        // Distances in pixels of this size, so every size gets a one-pixel soft edge.
        r.Fill([&s, k](glm::vec2 p) { return Distance(s, p * k) / k; }, Hex(s.colour));
    }
    return r;
}

// Writes the shapes in list order, which is also SVG's painting order, so overlaps come out as in
// Draw. The coordinates need no scaling, since the view box is the design square.
std::string Svg(const std::vector<Shape>& shapes) {
    std::string out =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
        "viewBox=\"0 0 256 256\">\n";
    // Holds one element; snprintf would cut a longer one, so a longer format needs a larger
    // buffer.
    char line[256];
    for (const Shape& s : shapes) {
        switch (s.kind) {
            case Shape::RoundedRect:
                std::snprintf(line, sizeof line,
                              "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" "
                              "fill=\"%s\"/>\n",
                              s.points[0].x, s.points[0].y, s.points[1].x - s.points[0].x,
                              s.points[1].y - s.points[0].y, s.radius, s.colour);
                break;
            case Shape::Triangle:
                std::snprintf(line, sizeof line,
                              "  <path d=\"M%g %gL%g %gL%g %gZ\" fill=\"%s\"/>\n", s.points[0].x,
                              s.points[0].y, s.points[1].x, s.points[1].y, s.points[2].x,
                              s.points[2].y, s.colour);
                break;
            case Shape::Disc:
                std::snprintf(line, sizeof line,
                              "  <circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"%s\"/>\n",
                              s.points[0].x, s.points[0].y, s.radius, s.colour);
                break;
            case Shape::Ring:
                // SVG centres a stroke on the circle, so twice halfWidth covers the same band as
                // the raster ring: radius 21 with width 6 spans 18 to 24.
                std::snprintf(line, sizeof line,
                              "  <circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"none\" "
                              "stroke=\"%s\" stroke-width=\"%g\"/>\n",
                              s.points[0].x, s.points[0].y, s.radius, s.colour, 2 * s.halfWidth);
                break;
        }
        out += line;
    }
    return out + "</svg>\n";
}

}  // namespace

// Stops at the first file that cannot be written and returns 1, leaving the ones already made in
// place; a wrong argument count returns 2.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: bg_icongen <output dir>\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::vector<Shape> shapes = Drawing();
    for (const int size : kSizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = out / name / "apps";
        std::filesystem::create_directories(dir);
        const Raster r = Draw(shapes, size);
        const std::vector<std::uint8_t> px = r.ToRGBA8();
        const std::string file = (dir / "backgammon.png").string();
        // Four bytes a pixel in rows without padding, hence a stride of size * 4. A result of zero
        // means the write failed.
        if (!stbi_write_png(file.c_str(), size, size, 4, px.data(), size * 4)) {
            std::cerr << "bg_icongen: cannot write " << file << "\n";
            return 1;
        }
    }
    std::filesystem::create_directories(out / "scalable" / "apps");
    std::ofstream svg(out / "scalable" / "apps" / "backgammon.svg");
    svg << Svg(shapes);
    // Closing flushes what is still buffered, so the test below catches a late write error as well
    // as a failed open.
    svg.close();
    if (!svg) {
        std::cerr << "bg_icongen: cannot write the SVG\n";
        return 1;
    }
    return 0;
}
