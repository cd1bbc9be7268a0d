#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"

// While the loading scene is up, hands the renderer time to prepare its shaders, so that the
// first use of one never stalls a frame of the game; then does the later scenes' preparations,
// a piece a frame.
class RendererWarmer : public platform::Component {
public:
    // Per loading frame: the bar still moves, a few times a second. Less would spread the
    // compiles over the frames that build the next scene, and each warmed copy of the window
    // makes the scene's next picture a whole one.
    double budgetMs = 120.0;
    // Each call does one piece and answers whether more is left.
    std::vector<std::function<bool(platform::World&)>> preparations;
    // Whether the scene being loaded needs the warming and the preparations: when it has no 3D
    // picture, they would only hold it back, and wait for the next loading screen instead.
    std::function<bool(platform::World&)> wanted;

    // Whether its last frame left work to do.
    bool Busy() const { return busy_; }

protected:
    void OnUpdate() override;

private:
    bool busy_ = false;
};
