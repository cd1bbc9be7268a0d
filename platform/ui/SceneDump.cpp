/*
 * Turns the world's scenes into a JSON tree and can store that text in a file. SceneDump makes a
 * node for each scene the world lists and hands its roots to ObjectNode, which calls itself for
 * the children, so objects nest as in the hierarchy. Measuring a label on the way may refresh its
 * cached layout. WriteSceneDump adds a newline and the file handling.
 */
#include "platform/ui/SceneDump.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/json/Node.h"
#include "platform/json/Writer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace platform::ui {
namespace {

json::Node ObjectNode(const World& world, const SceneObject& object) {
    json::Node node = json::Node::MakeObject();
    node.Add("name", object.name());
    node.Add("active", object.activeInHierarchy());
    // The cast is needed because LayoutIn, called on the label below, updates its cache and so is
    // not const.
    Text* label = const_cast<SceneObject&>(object).GetComponent<Text>();
    if (label) node.Add("text", label->text);
    // Where an interface element stands on the screen and whether its text fits, for the
    // tests and tools that check a screen's layout from the dump alone.
    const auto* rt = object.GetComponent<RectTransform>();
    const Canvas* canvas = object.GetComponentInParent<Canvas>();
    if (rt && canvas) {
        const Rect r = rt->rect();
        // Opposite corners, top left and bottom right, since y grows upwards. The dump counts y
        // from the top: with a screen height of 1080, a = (100, 980) and b = (300, 930) give [100,
        // 100, 200, 50]. Values are rounded to tenths.
        const glm::vec3 a = object.TransformPoint({r.x, r.y + r.height, 0.0f});
        const glm::vec3 b = object.TransformPoint({r.x + r.width, r.y, 0.0f});
        json::Node box = json::Node::MakeArray();
        for (float v : {std::min(a.x, b.x), float(world.screenHeight) - std::max(a.y, b.y),
                        std::abs(b.x - a.x), std::abs(b.y - a.y)})
            box.Add(json::Node::Number(std::round(v * 10.0f) / 10.0f));
        node.Add("rect", std::move(box));
        // Fonts come from the interface system, so without one a label gets "rect" but no "fits".
        if (UISystem* ui = UISystem::Find(world); label && ui) {
            // The width and height passed are in layout units, unlike the pixels in "rect"; the
            // scale factor links the two.
            const Text::Layout& layout =
                label->LayoutIn(ui->fonts(), canvas->scaleFactor(), r.size());
            node.Add("fits", Text::Fits(layout, r.size()));
        }
    }
    json::Node children = json::Node::MakeArray();
    for (const auto& child : object.Children())
        children.Add(ObjectNode(world, *child));
    node.Add("children", std::move(children));
    return node;
}

}  // namespace

std::string SceneDump(const World& world) {
    json::Node scenes = json::Node::MakeArray();
    for (const Scene* scene : world.Scenes()) {
        json::Node node = json::Node::MakeObject();
        node.Add("name", scene->name());
        node.Add("active", scene == world.ActiveScene());
        json::Node objects = json::Node::MakeArray();
        for (const auto& root : scene->Roots())
            objects.Add(ObjectNode(world, *root));
        node.Add("objects", std::move(objects));
        scenes.Add(std::move(node));
    }
    json::Node dump = json::Node::MakeObject();
    dump.Add("frame", json::Node::Number(world.time().frameCount));
    dump.Add("scenes", std::move(scenes));
    return json::Write(dump);
}

bool WriteSceneDump(const World& world, const std::filesystem::path& file, std::string& error) {
    const std::string text = SceneDump(world) + "\n";
    // Opening with "w" empties an existing file at once, so a later failure leaves it incomplete.
    std::FILE* out = std::fopen(file.c_str(), "w");
    if (!out) {
        error = "cannot write " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    // The result is kept rather than returned on, so that the file is closed after a short write
    // too.
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // A full disk often shows only when the buffer is flushed at the close.
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        error = "cannot write " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace platform::ui
