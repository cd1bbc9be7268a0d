/*
 * Runs one die from throw to reading and switches its look. SetSimulated hands the body to the
 * physics, OnUpdate counts resting frames and freezes it again, and getValue compares the heights
 * of the face markers. The look is separate from that cycle: Dim and GlowAsWinner change the
 * highlight, and ResetLook restores the glow and the renderer.
 */
#include "engine/DiceController.h"

#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Highlight.h"
#include "platform/render/MeshRenderer.h"

int32_t DiceController::getValue() const {
    if (loadedValue) return *loadedValue;
    int32_t value = 0;
    float highest = 0.0f;
    for (int32_t v = 1; v <= 6; ++v) {
        const platform::SceneObject* side = DiceSides[static_cast<std::size_t>(v)];
        if (!side) continue;
        const float y = side->Position().y;
        // The strict comparison leaves markers at or below height 0 out and lets the lower value
        // win a tie: with 2 at 0.05 and 5 at 0.09, the die reads 5.
        if (y > highest) {
            highest = y;
            value = v;
        }
    }
    return value;
}

platform::render::HighlightEffect* DiceController::highlight() const {
    return MeshObject ? MeshObject->GetComponent<platform::render::HighlightEffect>() : nullptr;
}

platform::physics::RigidBody* DiceController::rigidBody() const {
    return body ? body->GetComponent<platform::physics::RigidBody>() : nullptr;
}

void DiceController::Dim() {
    if (auto* glow = highlight()) {
        glow->SetShowWhenHidden(true);
        glow->SetHighlighted(true);
    }
    if (MeshObject) {
        if (auto* renderer = MeshObject->GetComponent<platform::render::MeshRenderer>())
            renderer->SetEnabled(false);
    }
}

void DiceController::ResetLook() {
    if (auto* glow = highlight()) {
        glow->innerGlowColor = glm::vec4(1.0f);
        glow->SetShowWhenHidden(false);
        glow->SetHighlighted(false);
        glow->innerGlow = 0.16f;
    }
    // A spent die is drawn as its outline only; unused again (a move taken back), it is whole.
    if (MeshObject) {
        if (auto* renderer = MeshObject->GetComponent<platform::render::MeshRenderer>())
            renderer->SetEnabled(true);
    }
}

void DiceController::GlowAsWinner() {
    if (auto* glow = highlight()) {
        // The colour is written in 0 to 255 steps and scaled to 0 to 1, so 171 becomes about 0.67.
        glow->SetInnerGlow(2.0f, glm::vec4(48.0f, 171.0f, 28.0f, 255.0f) / 255.0f);
        glow->SetHighlighted(true);
    }
    if (MeshObject) {
        if (auto* animator = MeshObject->GetComponent<platform::animation::Animator>())
            animator->Play("DiceShake");
    }
}

void DiceController::OnUpdate() {
    auto* rb = rigidBody();
    if (!rb || rb->isKinematic) {
        stillFrames_ = 0;
        return;
    }
    // One moving frame starts the count over, so the default of 10 means ten resting frames in a
    // row. Once frozen, the die leaves through the kinematic test above.
    stillFrames_ = rb->IsResting() ? stillFrames_ + 1 : 0;
    if (stillFrames_ >= settleFrames) {
        rb->isKinematic = true;
        rb->useGravity = false;
        stillFrames_ = 0;
    }
}

void DiceController::SetSimulated(bool simulated) {
    stillFrames_ = 0;
    auto* rb = rigidBody();
    if (!rb) return;
    rb->isKinematic = !simulated;
    rb->useGravity = simulated;
    // Motion is cleared in both directions, so a velocity given before this call is lost; a
    // throw's push has to come after it.
    rb->SetVelocity(glm::vec3(0.0f));
    rb->SetAngularVelocity(glm::vec3(0.0f));
    if (simulated) rb->WakeUp();
}
