/*
 * Pins down the JSON that SceneDump makes of a running world and the file WriteSceneDump leaves on
 * disk. DumpedWorld loads two scenes and a kept object, and its dump is compared as one exact
 * string, then parsed back to prove the escaping. The layout test builds a canvas instead, steps a
 * frame so that rectangles exist, and looks elements up in the parsed tree with Named. The file
 * test uses DumpedWorld again and expects the same text plus a closing newline.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/json/Reader.h"
#include "platform/ui/SceneDump.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform::ui {
namespace {

namespace fs = std::filesystem;

void Label(SceneObject* object, std::string text) {
    object->AddComponent<Text>()->text = std::move(text);
}

// A board scene replacing what was there, an overlay loaded on top of it (so not the active
// scene) and one object kept across scenes.
struct DumpedWorld {
    // The order of calls shapes the expected dump: the object to keep exists before the first
    // load, which would otherwise replace it, and the two steps give "frame":2.
    DumpedWorld() {
        world.RegisterScene("Board", [](World& w) {
            SceneObject* board = w.CreateObject("Board");
            Label(w.CreateObject("Title", board), "<b>Ход</b> <color=#FF0000>белых</color>");
            SceneObject* hidden = w.CreateObject("Hidden", board);
            Label(w.CreateObject("Inner", hidden), "say \"hi\"\\\n");
            // Inner is not switched off itself, yet the dump must call it inactive: the state
            // written counts the parents too.
            hidden->SetActive(false);
            // Without a Text the object's entry has no "text" member at all, unlike Panel, whose
            // empty label is written as "text":"".
            w.CreateObject("Empty");
        });
        world.RegisterScene("Overlay", [](World& w) { Label(w.CreateObject("Panel"), ""); });
        world.KeepAcrossScenes(world.CreateObject("Keeper"));
        world.LoadScene("Board");
        world.Step(1.0 / 60.0);
        world.LoadScene("Overlay", LoadMode::OnTop);
        world.Step(1.0 / 60.0);
    }
    World world;
};

TEST(SceneDump, EveryLoadedSceneWithItsTreeActiveStatesAndLabelsAsSet) {
    DumpedWorld dumped;
    const std::string dump = SceneDump(dumped.world);
    EXPECT_EQ(dump, R"({"frame":2,"scenes":[)"
                    R"({"name":"DontDestroyOnLoad","active":false,"objects":[)"
                    R"({"name":"Keeper","active":true,"children":[]}]},)"
                    R"({"name":"Board","active":true,"objects":[)"
                    R"({"name":"Board","active":true,"children":[)"
                    R"({"name":"Title","active":true,)"
                    R"("text":"<b>Ход</b> <color=#FF0000>белых</color>","children":[]},)"
                    R"({"name":"Hidden","active":false,"children":[)"
                    R"({"name":"Inner","active":false,"text":"say \"hi\"\\\n","children":[]}]}]},)"
                    R"({"name":"Empty","active":true,"children":[]}]},)"
                    R"({"name":"Overlay","active":false,"objects":[)"
                    R"({"name":"Panel","active":true,"text":"","children":[]}]}]})");

    // Any JSON reader gets the labels back byte for byte.
    const auto read = json::Parse(dump);
    ASSERT_TRUE(read && read->IsObject());
    // Index 1, because the group of kept objects comes first in "scenes" and Board follows it.
    const json::Node& board = (*read->Find("scenes")->AsArray())[1];
    const json::Node& boardRoot = (*board.Find("objects")->AsArray())[0];
    const json::Array& children = *boardRoot.Find("children")->AsArray();
    EXPECT_EQ(children[0].Find("text")->Value(), "<b>Ход</b> <color=#FF0000>белых</color>");
    EXPECT_EQ((*children[1].Find("children")->AsArray())[0].Find("text")->Value(),
              "say \"hi\"\\\n");
}

// The first object of that name in the dump's tree, depth first.
const json::Node* Named(const json::Node& node, const std::string& name) {
    // A node is tested before its lists, so a scene wins over an object of the same name inside
    // it. The pointer leads into the parsed tree, which must outlive it.
    if (const json::Node* n = node.Find("name"); n && n->Value() == name) return &node;
    for (const char* list : {"scenes", "objects", "children"}) {
        const json::Node* items = node.Find(list);
        if (!items || !items->AsArray()) continue;
        for (const json::Node& child : *items->AsArray())
            if (const json::Node* found = Named(child, name)) return found;
    }
    return nullptr;
}

TEST(SceneDump, InterfaceElementsTellWhereTheyStandAndWhetherTheirTextFits) {
    testing::UiWorld ui(1280, 720);
    // Half a window pixel a layout unit: 400 × 100 units in the middle of the screen.
    RectTransform* box = ui.Box("Box", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100});
    Label(&box->object(), "Fits");
    RectTransform* narrow =
        ui.Box("Narrow", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {60, 40});
    Label(&narrow->object(), "A sentence far too long for its box");
    // Without wrapping the sentence stays on one line, so it has to overrun a box 60 units wide.
    narrow->object().GetComponent<Text>()->wordWrapping = false;
    // The rectangles and the fit of the text are read after a frame has run with both boxes in
    // place.
    ui.Frame();

    const auto read = json::Parse(SceneDump(ui.world));
    ASSERT_TRUE(read);
    const json::Node* shown = Named(*read, "Box");
    ASSERT_TRUE(shown && shown->Find("rect") && shown->Find("rect")->AsArray());
    std::vector<double> rect;
    for (const json::Node& v : *shown->Find("rect")->AsArray())
        rect.push_back(v.AsDouble());
    // At half scale 400 × 100 units become 200 × 50 pixels. Around the centre (640, 360) that puts
    // the corner at 640 - 100 = 540 and 360 - 25 = 335. Halves are exact in binary, so plain
    // equality will do.
    EXPECT_EQ(rect, (std::vector<double>{540, 335, 200, 50}));
    ASSERT_TRUE(shown->Find("fits"));
    EXPECT_TRUE(shown->Find("fits")->AsBool());
    const json::Node* cut = Named(*read, "Narrow");
    ASSERT_TRUE(cut && cut->Find("fits"));
    EXPECT_FALSE(cut->Find("fits")->AsBool());
    // Outside a canvas an object has neither.
    EXPECT_FALSE(Named(*read, "Canvas")->Find("fits"));
}

TEST(SceneDump, WrittenToAFileOrAReasonWhyNot) {
    DumpedWorld dumped;
    struct TempDir {
        TempDir() {
            std::string pattern = (fs::temp_directory_path() / "bg-dump-XXXXXX").string();
            // mkdtemp writes the final name over the X's in place, so it needs a writable buffer.
            path = mkdtemp(pattern.data());
        }
        ~TempDir() { fs::remove_all(path); }
        fs::path path;
    } temp;
    const fs::path& dir = temp.path;
    const fs::path file = dir / "scene.json";
    // The temporary stream closes at the end of the statement, so the old content is on disk
    // before the dump replaces it.
    std::ofstream(file) << "an older, longer dump that must not show through";

    std::string error;
    ASSERT_TRUE(WriteSceneDump(dumped.world, file, error)) << error;
    std::stringstream written;
    written << std::ifstream(file).rdbuf();
    EXPECT_EQ(written.str(), SceneDump(dumped.world) + "\n");

    // Two ways to fail: a parent folder that does not exist, and a path that is itself a folder.
    for (const fs::path& bad : {dir / "missing" / "scene.json", dir}) {
        error.clear();
        EXPECT_FALSE(WriteSceneDump(dumped.world, bad, error)) << bad;
        EXPECT_NE(error.find(bad.string()), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace platform::ui
