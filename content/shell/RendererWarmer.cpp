#include "content/shell/RendererWarmer.h"

#include "platform/core/World.h"
#include "platform/render/Renderer.h"

void RendererWarmer::OnUpdate() {
    if (wanted && !wanted(world())) return;
    auto* renderer = world().GetService<platform::render::Renderer>();
    if (renderer && renderer->WarmUp(budgetMs)) return;
    while (!preparations.empty()) {
        if (preparations.front()(world())) return;
        preparations.erase(preparations.begin());
    }
}
