#pragma once

#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

// Windows are made from their templates under the scene's interface root, "Canvas".
inline constexpr const char* kWindowsParent = "Canvas";

// The window script of the template `templateName` made under the scene's "Canvas", or null,
// with one log line, when the scene has no canvas, the template is not registered or it does
// not carry a W.
template <typename W>
W* CreateWindowUnderCanvas(platform::World& world, const std::string& templateName) {
    platform::SceneObject* canvas = world.Find(kWindowsParent);
    if (!canvas || !world.HasTemplate(templateName)) {
        platform::log::Line("No window \"", templateName, "\" in this scene");
        return nullptr;
    }
    platform::SceneObject* o = world.Instantiate(templateName, canvas);
    W* window = o ? o->GetComponent<W>() : nullptr;
    if (!window) {
        platform::log::Line("The template \"", templateName, "\" is not the window asked for");
        if (o) world.Destroy(o);
    }
    return window;
}
