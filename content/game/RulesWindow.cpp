/*
 * Draws each variant's opening position from the rules engine's start tables and sets the pictures
 * beside titles and texts in one window. RegisterRulesWindow gives BuildRules to the world under
 * kRulesWindow, and OpenRules has a window created by that name, so registration must come first.
 * While it runs, BuildRules gets each picture through StartPicture, which wraps the painter in a
 * sprite. No pointer to the window is kept here: OpenRules looks it up by name each time.
 */
#include "content/game/RulesWindow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <memory>
#include <string>

#include "app/G.h"
#include "app/Global.h"
#include "app/Localized.h"
#include "content/ui/Raster.h"
#include "content/ui/UiArt.h"
#include "content/ui/UiKit.h"
#include "data/LocalizationManager.h"
#include "engine/rules/Board.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/WindowFactory.h"
#include "ui/WindowUIE.h"

namespace singleplayer {
namespace {

namespace kit = content::ui;
using content::ui::Circle;
using content::ui::Hex;
using content::ui::Raster;
using content::ui::RoundedBox;
using platform::SceneObject;
using platform::World;
using platform::ui::TextAlignment;

// The start position of a variant as the player sees it from the near side.
Raster PaintStartPicture(int32_t gameType) {
    // The twelve columns share what the frame and bar leave: (480 - 28 - 24) / 12 = 35.7 pixels
    // each. Changing either measure resizes the columns with it.
    const int w = 480, h = 300, frame = 14, bar = 24;
    const float cw = (w - 2.0f * frame - bar) / 12.0f;
    Raster r(w, h);
    r.Fill(
        [&](glm::vec2 p) {
            return RoundedBox(p, {w / 2.0f, h / 2.0f}, {w / 2.0f - 2, h / 2.0f - 2}, 12.0f);
        },
        Hex("5A341B"));
    r.Fill(
        [&](glm::vec2 p) {
            return RoundedBox(p, {w / 2.0f, h / 2.0f}, {w / 2.0f - frame, h / 2.0f - frame}, 4.0f);
        },
        Hex("E6C48F"));
    // Columns count from 1 at the left, and those past 6 move over by the bar: column 6 is centred
    // at 210 and column 7 at 270, on either side of the bar's 228 to 252.
    auto columnX = [&](int column) {
        const float x = frame + (static_cast<float>(column) - 0.5f) * cw;
        return column > 6 ? x + bar : x;
    };
    r.Fill([&](glm::vec2 p) { return std::abs(p.x - w / 2.0f) - bar / 2.0f; }, Hex("5A341B"));
    const float depth = (h - 2.0f * frame) * 0.42f;
    for (int c = 1; c <= 12; ++c) {
        const float x = columnX(c);
        for (int far = 0; far < 2; ++far) {
            const float base = far ? frame : h - frame;
            const float tip = far ? frame + depth : h - frame - depth;
            // Adding the half to the column makes both neighbouring and facing points differ in
            // colour.
            const glm::vec4 colour = (c + far) % 2 ? Hex("A8332A") : Hex("3A2A1E");
            r.Fill(
                [=](glm::vec2 p) {
                    // t runs from 0 at the base to 1 at the tip, narrowing the triangle as it
                    // goes. A positive result means outside the shape; without the range check the
                    // triangle would go on widening behind its base, over the frame.
                    const float t = (p.y - base) / (tip - base);
                    if (t < 0.0f || t > 1.0f) return 1.0f;
                    return std::abs(p.x - x) - (1.0f - t) * cw * 0.45f;
                },
                colour);
        }
    }
    // Five checkers fill a point; more go on in rows over them, as on the board.
    const float radius = std::min(cw * 0.44f, (h - 2.0f * frame) * 0.46f / 10.0f);
    for (int32_t color = 1; color <= 2; ++color) {
        const rules::StartTable& start = rules::startTable(gameType, color);
        // Counts this colour's checkers drawn so far on each position. A position listed twice in
        // the start table means two checkers there.
        std::array<int, rules::kPositions> stacked{};
        for (const int32_t position : start.positions) {
            const int column = rules::physicalColumn(position);
            const bool far = rules::isFarHalf(position);
            const int n = stacked[static_cast<std::size_t>(position)]++;
            // The first five centres lie 1, 3, 5, 7 and 9 radii from the edge. The sixth (n = 5)
            // starts again at 1 + 0.7 = 1.7 radii, so it overlaps the first two.
            const float along = radius * (2.0f * static_cast<float>(n % 5) + 1.0f) +
                                radius * 0.7f * static_cast<float>(n / 5);
            const glm::vec2 at{columnX(column), far ? frame + along : h - frame - along};
            r.Fill([=](glm::vec2 p) { return Circle(p, at, radius); },
                   color == 1 ? Hex("F4EEDF") : Hex("2A2624"));
            // The dark rim follows its own disc and precedes the next checker, so overlapping
            // checkers stay distinct and a covered rim is hidden.
            r.Fill([=](glm::vec2 p) { return std::abs(Circle(p, at, radius)) - 0.8f; },
                   glm::vec4(0, 0, 0, 0.5f));
        }
    }
    return r;
}

platform::ui::SpriteRef StartPicture(int32_t gameType) {
    return kit::PaintedSprite("StartPicture", [gameType] { return PaintStartPicture(gameType); });
}

SceneObject* BuildRules(World& world, SceneObject* parent) {
    // As wide as a 4:3 screen allows (1920 units), so its close button stays on it.
    auto* window = kit::MakeWindow<WindowUIE>(world, parent, kRulesWindow, {1860, 1280},
                                              Localized("rules", "Rules"));
    SceneObject* frame = kit::WindowFrameOf(window);
    // The type chooses the start table and also ends the names of the entry's objects, so no two
    // entries may share it.
    struct Variant {
        int32_t type;
        const char* titleKey;
        const char* title;
        const char* textKey;
        const char* text;
        // The picture's middle; the title goes 170 above it and the text 40 below. At 270 the text
        // box ends at 70, clear of the second title, whose box begins at -60.
        float y;
    };
    const Variant variants[] = {
        {1, "classic", "Classic", "rules_classic",
         "Each side has 15 checkers, spread 2-5-3-5. Move by the dice; a double is played four "
         "times. A lone checker can be hit and sent to the bar, and must come back in before "
         "anything else moves. Six points in a row may not shut the opponent in. Bring every "
         "checker home, then bear them off: the first side off wins.",
         270},
        {2, "long_game", "Long", "rules_long",
         "All 15 checkers start on the head. One checker leaves the head each turn (two with "
         "6-6, 4-4 or 3-3 as the first throw). There is no hitting: a point with any opposing "
         "checker is closed. A block of six is allowed only once an opposing checker has passed "
         "it. Bring every checker home, then bear them off: the first side off wins.",
         -270},
    };
    for (const Variant& v : variants) {
        // The 440 by 275 box keeps the 1.6 to 1 proportions of the 480 by 300 painting, so the
        // checkers stay round.
        kit::MakeImage(world, frame, std::string("Start") + std::to_string(v.type),
                       StartPicture(v.type), {-660, v.y}, {440, 275})
            ->raycastTarget = false;
        kit::MakeLabel(world, frame, std::string("Title") + std::to_string(v.type),
                       Localized(v.titleKey, v.title), 52, {230, v.y + 170}, {1300, 80},
                       TextAlignment::Left, kit::palette::Brass())
            ->bold = true;
        // Shrinks a little where a small screen's rounding of the font would cost it a line.
        kit::MakeLabel(world, frame, std::string("Text") + std::to_string(v.type),
                       Localized(v.textKey, v.text), 38, {230, v.y - 40}, {1300, 320},
                       TextAlignment::Left, kit::palette::Cream())
            ->minFontSize = 30.0f;
    }
    return &window->object();
}

}  // namespace

void RegisterRulesWindow(World& world) {
    world.RegisterTemplate(kRulesWindow, BuildRules);
}

// A window already being destroyed counts as closed, so a tap while it goes away still opens a new
// one. If no window can be created, nothing happens.
void OpenRules(World& world) {
    if (SceneObject* open = world.Find(kRulesWindow); open && !open->IsDestroying()) return;
    if (auto* window = CreateWindowUnderCanvas<WindowUIE>(world, kRulesWindow)) window->Open();
}

}  // namespace singleplayer
