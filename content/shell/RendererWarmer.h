#pragma once

#include "platform/core/Component.h"

// While the loading scene is up, hands the renderer time to prepare its shaders, so that the
// first use of one never stalls a frame of the game.
class RendererWarmer : public platform::Component {
public:
    // Per loading frame: the bar still moves, a few times a second.
    double budgetMs = 120.0;

protected:
    void OnUpdate() override;
};
