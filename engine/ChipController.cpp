/*
 * Drives a checker's animation, outline and material through the scene objects it points to,
 * looking the render components up on each call and skipping whatever is absent.
 */
#include "engine/ChipController.h"

#include "platform/animation/Animator.h"
#include "platform/render/Highlight.h"
#include "platform/render/MeshRenderer.h"

void ChipController::PlayAnimation(const std::string& state) {
    if (animator) animator->Play(state);
}

platform::render::HighlightEffect* ChipController::highlight() {
    return MeshObject ? MeshObject->GetComponent<platform::render::HighlightEffect>() : nullptr;
}

platform::render::MeshRenderer* ChipController::meshRenderer() {
    return MeshObject ? MeshObject->GetComponent<platform::render::MeshRenderer>() : nullptr;
}

void ChipController::ShowLifted(bool lifted) {
    if (auto* glow = highlight()) {
        glow->SetHighlighted(lifted);
        // Both flags follow `lifted`, so putting the checker down undoes what lifting it set.
        glow->SetShowWhenHidden(lifted);
    }
    // The checker itself stays drawn: an outline alone reads as a ring, not as the checker the
    // player picked up.
    if (auto* renderer = meshRenderer()) renderer->SetEnabled(true);
}

void ChipController::ApplyMaterial(int32_t index) {
    // With three materials, 0 to 2 are applied; -1 or 3 returns before the renderer is touched.
    if (index < 0 || static_cast<std::size_t>(index) >= MaterialsList.size()) return;
    if (auto* renderer = meshRenderer())
        renderer->SetMaterial(MaterialsList[static_cast<std::size_t>(index)]);
}
