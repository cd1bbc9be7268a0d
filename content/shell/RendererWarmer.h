#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"

// While the loading scene is up, hands the renderer time to prepare its shaders, so that the
// first use of one never stalls a frame of the game; then does the later scenes' preparations,
// a piece a frame.
class RendererWarmer : public platform::Component {
public:
    // Per loading frame: the bar still moves, a few times a second.
    double budgetMs = 120.0;
    // Each call does one piece and answers whether more is left.
    std::vector<std::function<bool(platform::World&)>> preparations;
    // Whether the scene being loaded needs the warming and the preparations: when it has no 3D
    // picture, they would only hold it back, and wait for the next loading screen instead.
    std::function<bool(platform::World&)> wanted;

protected:
    void OnUpdate() override;
};
