#pragma once

#include <filesystem>
#include <string>

namespace platform {
class World;
}

namespace platform::ui {

// Every loaded scene (the persistent one first) and its object tree, as compact JSON:
//   {"frame":N,"scenes":[{"name":"...","active":true,"objects":[
//     {"name":"...","active":true,"text":"...","children":[...]}]}]}
// A scene is active when it is the world's active scene; an object when it is active in the
// hierarchy. "text" is there only on objects with a text label: the label's text as set,
// markup included. An interface element under a canvas also has "rect":[x,y,width,height], its
// layout rectangle in window pixels from the top left, and a label there "fits", whether its
// text as laid out lies inside that rectangle without a word cut. Tools and tests read windows
// and panels from it, so the shape is fixed.
std::string SceneDump(const World& world);

// Writes SceneDump to `file`, replacing it. False, with the reason in `error`, when it cannot.
bool WriteSceneDump(const World& world, const std::filesystem::path& file, std::string& error);

}  // namespace platform::ui
