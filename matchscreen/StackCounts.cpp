/*
 * Labels tall stacks with their checker count. Each pass hands labels out from the front of the
 * list to the stacks that qualify, in point order, and hides the rest; when labels run out, later
 * stacks get none.
 */
#include "matchscreen/StackCounts.h"

#include <string>

#include "engine/ChipController.h"
#include "engine/GameController.h"
#include "engine/rules/Board.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

void StackCounts::LateUpdate() {
    std::size_t used = 0;
    const platform::render::Camera* camera = lookups_.Camera(world());
    auto* ui = platform::ui::UISystem::Find(world());
    const platform::ui::Canvas* canvas = lookups_.Canvas(world());
    // Falls back to 1 so that the division below never meets zero.
    const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    if (gameController && camera && ui) {
        const rules::MatchState& m = gameController->match();
        for (int32_t p = 1; p < rules::kPositions && used < labels.size(); ++p) {
            const rules::Stack& stack = m.GameColumns[static_cast<std::size_t>(p)];
            if (stack.size() < threshold) continue;
            const ChipController* top = gameController->checkerOf(stack.back());
            if (!top) continue;
            const glm::vec3 over = top->object().Position() + glm::vec3(0.0f, 0.03f, 0.0f);
            const glm::vec3 s = camera->WorldToScreenPoint(over);
            // Taken only after the stack has passed every check, so the labels in use have no
            // gaps.
            const Label& label = labels[used++];
            label.rect->object().SetActive(true);
            label.rect->SetAnchoredPosition(ui->ToCanvasPixels({s.x, s.y}) / scale);
            label.text->text = std::to_string(stack.size());
        }
    }
    // Runs without a match, camera or UI system too; nothing is used then, so every label is
    // hidden.
    for (std::size_t i = used; i < labels.size(); ++i)
        labels[i].rect->object().SetActive(false);
}
