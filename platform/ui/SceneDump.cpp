/*
 * Builds a JSON snapshot of the world's scenes and saves it to a file. ObjectNode turns an object
 * and its descendants into one node, SceneDump collects the nodes of each scene's roots and
 * serialises them with the frame count, and WriteSceneDump builds that whole text before it opens
 * the file.
 */
#include "platform/ui/SceneDump.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/json/Node.h"
#include "platform/json/Writer.h"
#include "platform/ui/Text.h"

namespace platform::ui {
namespace {

// Recurses once per level of the tree. Inactive objects are not filtered out here, and a leaf
// still gets an empty children array.
json::Node ObjectNode(const SceneObject& object) {
    json::Node node = json::Node::MakeObject();
    node.Add("name", object.name());
    node.Add("active", object.activeInHierarchy());
    if (const Text* label = object.GetComponent<Text>()) node.Add("text", label->text);
    json::Node children = json::Node::MakeArray();
    for (const auto& child : object.Children())
        children.Add(ObjectNode(*child));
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
            objects.Add(ObjectNode(*root));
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
    // Mode "w" empties an existing file at once, so its former content is gone even if the writing
    // then fails.
    std::FILE* out = std::fopen(file.c_str(), "w");
    if (!out) {
        error = "cannot write " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    // The result is kept rather than returned at once, so that the file is closed after a short
    // write too.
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
