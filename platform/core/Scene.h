#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"

namespace platform {

// A loaded scene: a name and its root objects, in order.
class Scene {
public:
    Scene(std::string name, bool persistent) : name_(std::move(name)), persistent_(persistent) {}

    const std::string& name() const { return name_; }
    // The scene of the objects kept across scene changes; never unloaded.
    bool persistent() const { return persistent_; }
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }

private:
    friend class World;
    friend class SceneObject;
    std::string name_;
    bool persistent_;
    bool unloading_ = false;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace platform
