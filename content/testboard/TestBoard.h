#pragma once

#include <string>

namespace platform {
class World;
}

// A first look at the board until the game builds its own scene: a wooden board with the
// classic start position, two dice thrown with the space key (physics), columns picked with the
// pointer (a ray cast lifts the top checker, shown glowing), fireworks with F.
namespace testboard {

constexpr const char* kSceneName = "TestBoard";

// Registers the scene under kSceneName.
void RegisterScene(platform::World& world);
// Builds the scene's objects into the scene being built (or the active one).
void Build(platform::World& world);

}  // namespace testboard
