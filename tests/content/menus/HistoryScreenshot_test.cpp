// The past matches, the analysis of one and its replay as a player sees them, drawn through the
// window backend on SDL's offscreen driver at 1280x720 and 800x600 in English and Russian. Each
// screen's layout is read back from the scene dump: every shown label fits its rectangle, every
// text and button stands on the screen (a window's inside its frame), and no two overlap. The
// pictures show the windows' wood and the replay's board. BG_HISTORY_SCREENSHOTS=DIR keeps them.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "engine/ChipController.h"
#include "engine/MatchRecorder.h"
#include "engine/TrainedOpponent.h"
#include "engine/rules/MoveJudge.h"
#include "matchscreen/ReplayScreen.h"
#include "platform/json/Reader.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/ui/SceneDump.h"
#include "screens/AnalysisWndUIE.h"
#include "screens/MatchHistoryWndUIE.h"
#include "tests/content/menus/MenuScene.h"
#include "tests/content/menus/ShotWindow.h"
#include "tests/engine/rules/PlayedMatch.h"
#include "ui/WindowFactory.h"

namespace {

using menus::testing::MenuScene;
using menus::testing::ShotWindow;
using platform::json::Node;

// Coordinates are in screen pixels with x and y as the lowest corner. The same type serves for
// rectangles read from the dump and for patches to sample in a picture; path only names the box in
// failure messages and in the parent test.
struct Box {
    std::string path;
    float x = 0, y = 0, w = 0, h = 0;
};

// Signed length shared by two intervals, each given by start and length; negative means a gap.
// Intervals 0..10 and 8..13 give min(10, 13) - max(0, 8) = 2, while 0..10 and 12..17 give -2.
float Overlap(float a, float aw, float b, float bw) {
    return std::min(a + aw, b + bw) - std::max(a, b);
}

// The slack applies to all four sides, so a rounding error of up to one pixel does not count as
// leaving.
bool Inside(const Box& b, const Box& in, float slack = 1.0f) {
    return b.x >= in.x - slack && b.y >= in.y - slack && b.x + b.w <= in.x + in.w + slack &&
           b.y + b.h <= in.y + in.h + slack;
}

// What the dump tells of one screen: its shown texts and buttons, the labels that do not fit,
// and the window frame's box.
struct Layout {
    // A button and its label may both stand here, a parent before its children, since Walk adds a
    // node before going below it.
    std::vector<Box> items;
    std::vector<std::string> unfit;
    // Stays empty when no WindowFrame with a rectangle lies under the root; the frame check is
    // then skipped.
    std::optional<Box> frame;
    // Tells a root that is missing or inactive from one that is shown but holds no text or button.
    bool found = false;
};

// Takes the node's "rect" as x, y, width, height. Without an array of exactly four numbers there
// is no box, and Walk leaves the node unmeasured but still visits its children.
std::optional<Box> BoxOf(const Node& node, const std::string& path) {
    const Node* rect = node.Find("rect");
    if (!rect || !rect->AsArray() || rect->AsArray()->size() != 4) return std::nullopt;
    const auto& r = *rect->AsArray();
    return Box{path, float(r[0].AsDouble()), float(r[1].AsDouble()), float(r[2].AsDouble()),
               float(r[3].AsDouble())};
}

// Goes depth first through one object's tree and gathers only from the object named root
// downwards. The path and the under flag are passed by value, so what a branch sets reaches its
// own children and not its siblings.
void Walk(const Node& node, const std::string& root, std::string path, bool under, Layout& out) {
    const Node* nameNode = node.Find("name");
    const std::string name = nameNode ? nameNode->Value() : "";
    // An inactive node ends the descent, which hides its whole subtree as on the screen. A node
    // without the "active" field is treated the same way.
    if (!node.Find("active") || !node.Find("active")->AsBool()) return;
    path += "/" + name;
    if (!under && name == root) {
        under = true;
        out.found = true;
    }
    if (under) {
        const Node* text = node.Find("text");
        const bool shownText = text && !text->Value().empty();
        // The name must end in "Button" with something before it: "Worst1ReplayButton" counts,
        // "Button" and "ButtonClose" do not and are gathered only if they carry text.
        const bool button = name.size() > 6 && name.compare(name.size() - 6, 6, "Button") == 0;
        // Tested before the rectangle is read, so a label without a box is still reported. A text
        // with no "fits" field raises no complaint.
        if (shownText && node.Find("fits") && !node.Find("fits")->AsBool())
            out.unfit.push_back(path + " \"" + text->Value() + "\"");
        if (auto box = BoxOf(node, path)) {
            if (name == "WindowFrame" && !out.frame) out.frame = box;
            if (shownText || button) out.items.push_back(*box);
        }
    }
    if (const Node* children = node.Find("children"); children && children->AsArray())
        for (const Node& child : *children->AsArray())
            Walk(child, root, path, under, out);
}

// Gathers one Layout over all scenes of the dump, then checks it. A failed ASSERT here leaves only
// this function; the calling test goes on, so where must say which case and screen failed.
void ExpectLaidOut(const std::string& dump, const std::string& root, int width, int height,
                   const std::string& where) {
    const auto read = platform::json::Parse(dump);
    ASSERT_TRUE(read && read->Find("scenes") && read->Find("scenes")->AsArray()) << where;
    Layout layout;
    for (const Node& scene : *read->Find("scenes")->AsArray())
        if (const Node* objects = scene.Find("objects"); objects && objects->AsArray())
            for (const Node& o : *objects->AsArray())
                Walk(o, root, "", false, layout);
    ASSERT_TRUE(layout.found) << where << ": no shown " << root;
    ASSERT_FALSE(layout.items.empty()) << where;
    for (const std::string& u : layout.unfit)
        ADD_FAILURE() << where << ": " << u << " does not fit";
    const Box screen{"screen", 0, 0, float(width), float(height)};
    for (const Box& b : layout.items) {
        EXPECT_TRUE(Inside(b, screen)) << where << ": " << b.path << " leaves the screen";
        // Searched in the whole path, so children of a ButtonClose are excused from the frame as
        // well. They must still stand on the screen.
        const bool corner = b.path.find("ButtonClose") != std::string::npos;
        if (layout.frame && !corner) {
            EXPECT_TRUE(Inside(b, *layout.frame)) << where << ": " << b.path << " leaves the frame";
        }
    }
    for (std::size_t i = 0; i < layout.items.size(); ++i)
        for (std::size_t j = i + 1; j < layout.items.size(); ++j) {
            const Box& a = layout.items[i];
            const Box& b = layout.items[j];
            // A button's own label lies on it.
            if (b.path.rfind(a.path + "/", 0) == 0 || a.path.rfind(b.path + "/", 0) == 0) continue;
            // Boxes collide only if they share more than one pixel on both axes. Buttons at x
            // 0..100 and 100..200 in one row share 0 across, so touching edges pass.
            EXPECT_FALSE(Overlap(a.x, a.w, b.x, b.w) > 1.0f && Overlap(a.y, a.h, b.y, b.h) > 1.0f)
                << where << ": " << a.path << " overlaps " << b.path;
        }
}

// A picture with four bytes to a pixel and no padding between rows; it owns its bytes. Both
// readers clip the box to the picture, so a box partly or wholly outside is harmless.
struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    // Mean red, green and blue on the 0..255 scale, leaving alpha out. A box that covers no pixel
    // gives zero, which reads as black.
    glm::vec3 Mean(const Box& r) const {
        glm::vec3 sum(0.0f);
        int n = 0;
        for (int y = std::max(0, int(r.y)); y < std::min(h, int(r.y + r.h)); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(w, int(r.x + r.w)); ++x, ++n) {
                const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
                sum += glm::vec3(p[0], p[1], p[2]);
            }
        return n ? sum / float(n) : sum;
    }
    // Counts the pixels in the box for which test holds; test is handed a pointer to the pixel's
    // first byte, red.
    template <typename Fn>
    int Count(const Box& r, Fn test) const {
        int n = 0;
        for (int y = std::max(0, int(r.y)); y < std::min(h, int(r.y + r.h)); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(w, int(r.x + r.w)); ++x)
                n += test(&rgba[(static_cast<std::size_t>(y) * w + x) * 4]) ? 1 : 0;
        return n;
    }
};

// The window pixels of the object's rectangle, as the dump has it.
Box DumpedBox(const std::string& dump, const std::string& name) {
    // The name picks the window to search, and the result is the rectangle of the first
    // WindowFrame under it. Without one the box is empty, and the wood checks then fail, as 0 is
    // not greater than 0.
    Layout layout;
    const auto read = platform::json::Parse(dump);
    for (const Node& scene : *read->Find("scenes")->AsArray())
        for (const Node& o : *scene.Find("objects")->AsArray())
            Walk(o, name, "", false, layout);
    return layout.frame.value_or(Box{});
}

TEST(HistoryScreenshot, TheListTheAnalysisAndTheReplayInBothLanguagesAtTwoSizes) {
    // Must come before the first window opens, because SDL picks its video driver when video
    // starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    rules::testing::PlayedMatch played;
    rules::testing::playMatch(21, 1, played);
    played.record.startedAt = "2027-01-02 21:30";
    // Rated once, kept with the match: the window shows it at once.
    const std::string rated =
        rules::analysisText(rules::analyseMatch(played.record, *BestJudge(1), 1));
    const std::pair<int, int> sizes[] = {{1280, 720}, {800, 600}};
    for (const auto& [width, height] : sizes)
        for (Language language : {Language::English, Language::Russian}) {
            const std::string where = std::string(LanguageName(language)) + " at " +
                                      std::to_string(width) + "x" + std::to_string(height);
            MenuScene s(0, false);
            s.language = language;
            // Declared after the scene it is given, so it is destroyed first, while the scene
            // still exists.
            ShotWindow window(s, width, height, "BG_HISTORY_SCREENSHOTS");
            ASSERT_TRUE(window.IsOpen()) << window.Error();
            auto frames = [&](int n) { window.Frames(n); };
            // Uses EXPECT because ASSERT returns nothing and cannot stand in a lambda that returns
            // a Shot.
            auto capture = [&](const char* what) {
                platform::render::Image image = window.Capture(what);
                EXPECT_FALSE(image.rgba.empty()) << "the frame could not be read back";
                return Shot{image.width, image.height, std::move(image.rgba)};
            };
            // Brown tones: red over green over blue, and not too dark. (120, 80, 40) passes; (40,
            // 30, 20) fails on red, and a grey fails because its channels are equal.
            auto wood = [](const std::uint8_t* p) {
                return p[0] > p[1] && p[1] > p[2] && p[0] > 50;
            };

            for (int i = 0; i < 3; ++i)
                MatchRecorder::Write(*s.metrics, "shown " + std::to_string(i), played.record,
                                     played.record.winner);
            // Only the last row written gets the kept rating. The Analyse(0) below counts on the
            // list's first row being this one.
            const auto rows = s.metrics->GetTableData<MetricsTypes::MatchRecords>();
            rows.back()->analysis = rated;
            s.metrics->UpdateRowData(rows.back());
            s.world.LoadScene("MainMenu");
            frames(20);
            if (platform::SceneObject* level = s.world.Find("NewLevelWndUIE"))
                s.world.Destroy(level);

            auto* history =
                CreateWindowUnderCanvas<MatchHistoryWndUIE>(s.world, "MatchHistoryWndUIE");
            ASSERT_NE(history, nullptr);
            history->Open();
            frames(60);
            std::string dump = platform::ui::SceneDump(s.world);
            ExpectLaidOut(dump, "MatchHistoryWndUIE", width, height, where + " list");
            Box frame = DumpedBox(dump, "MatchHistoryWndUIE");
            // More than half of the frame must be wood, which leaves the rest to texts and
            // buttons: an 800x500 frame needs over 200000 such pixels.
            EXPECT_GT(capture("list").Count(frame, wood), int(frame.w * frame.h * 0.5f)) << where;

            history->Analyse(0);
            frames(60);
            auto* analysis = s.Find("AnalysisWndUIE")->GetComponent<AnalysisWndUIE>();
            ASSERT_FALSE(analysis->rating()) << "the kept rating is shown";
            dump = platform::ui::SceneDump(s.world);
            ExpectLaidOut(dump, "AnalysisWndUIE", width, height, where + " analysis");
            ASSERT_TRUE(s.Find("Worst1ReplayButton")) << where;
            frame = DumpedBox(dump, "AnalysisWndUIE");
            EXPECT_GT(capture("analysis").Count(frame, wood), int(frame.w * frame.h * 0.5f))
                << where;

            analysis->OpenWorst(0);
            frames(30);
            ASSERT_TRUE(s.Find(ReplayScreen::kSceneName)) << where;
            dump = platform::ui::SceneDump(s.world);
            ExpectLaidOut(dump, "ReplayHUD", width, height, where + " replay");
            // No frame runs between this capture and the reading of the checkers' positions, so
            // the projected points match the picture.
            const Shot replay = capture("replay");
            // Each side's checkers where the replay put them, seen from the camera: every one
            // of a side in that side's colour, and the two sides' colours apart.
            ReplayScreen* screen = s.Find(ReplayScreen::kSceneName)->GetComponent<ReplayScreen>();
            const auto* camera = platform::render::Camera::Main(s.world);
            std::array<std::vector<glm::vec3>, 2> colours;
            for (std::size_t side = 0; side < 2; ++side) {
                for (const ChipController* chip : screen->chips[side]) {
                    // Only those lying on the board's points face the camera whole.
                    const glm::vec3 at = chip->object().Position();
                    if (!chip->object().activeInHierarchy() || std::abs(at.x) > 0.6f) continue;
                    const glm::vec3 p = camera->WorldToScreenPoint(at);
                    // Averages a patch of 6 by 6 pixels around the checker's projected position,
                    // which evens out shading at single pixels.
                    colours[side].push_back(replay.Mean(Box{"chip", p.x - 3, p.y - 3, 6, 6}));
                }
                // Also guards the mean below, which divides by the number of colours.
                ASSERT_FALSE(colours[side].empty()) << where;
            }
            auto mean = [](const std::vector<glm::vec3>& v) {
                glm::vec3 sum(0.0f);
                for (const glm::vec3& c : v)
                    sum += c;
                return sum / float(v.size());
            };
            const glm::vec3 looks[2] = {mean(colours[0]), mean(colours[1])};
            // Distance between the mean colours in 0..255 units: greys of 200 and 150 lie about 87
            // apart and pass.
            EXPECT_GT(glm::distance(looks[0], looks[1]), 80.0f) << where;
            // Each checker must lie nearer to its own side's mean than to the other's. With means
            // of grey 200 and 60, a checker of grey 90 on the first side fails.
            for (std::size_t side = 0; side < 2; ++side)
                for (const glm::vec3& c : colours[side])
                    EXPECT_LT(glm::distance(c, looks[side]), glm::distance(c, looks[1 - side]))
                        << where << ": a checker of side " << side + 1 << " looks like the other's";
            s.Find(ReplayScreen::kSceneName)->GetComponent<ReplayScreen>()->Back();
            frames(5);
        }
}

}  // namespace
