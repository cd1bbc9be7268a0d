/*
 * Does one slice of loading work a frame, shader warm-up first, then the preparations in list
 * order.
 */
#include "content/shell/RendererWarmer.h"

#include "platform/core/World.h"
#include "platform/render/Renderer.h"

void RendererWarmer::OnUpdate() {
    busy_ = false;
    if (wanted && !wanted(world())) return;
    busy_ = true;
    auto* renderer = world().GetService<platform::render::Renderer>();
    if (renderer && renderer->WarmUp(budgetMs)) return;
    // A finished preparation is dropped and the next starts in the same frame.
    while (!preparations.empty()) {
        if (preparations.front()(world())) return;
        preparations.erase(preparations.begin());
    }
    busy_ = false;
}
