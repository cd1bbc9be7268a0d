#include "content/shell/RendererWarmer.h"

#include "platform/core/World.h"
#include "platform/render/Renderer.h"

void RendererWarmer::OnUpdate() {
    if (auto* renderer = world().GetService<platform::render::Renderer>())
        renderer->WarmUp(budgetMs);
}
