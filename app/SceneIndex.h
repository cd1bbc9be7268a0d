#pragma once

#include <cstdint>

// A position in the scene list of the start-up script.
enum class SceneIndex : std::int32_t {
    Scene0 = 0,
    Scene1 = 1,
    Scene2 = 2,
    Scene3 = 3,
    Scene4 = 4,
    Scene5 = 5,
    Scene6 = 6,
    Scene7 = 7,
    Scene8 = 8,
    Scene9 = 9,
    Scene10 = 10,
};
