/*
 * Moves the point labels along the board's rim to follow the camera. Each update walks the 24
 * points, turns each into a label index and a board column, takes a spot on the rim from that
 * column's bounds and projects it into canvas units. Nothing moves while the controller, camera,
 * UI system or a positively scaled canvas is missing.
 */
#include "matchscreen/PointNumbers.h"

#include <string>

#include "app/G.h"
#include "app/Global.h"
#include "data/DataManager.h"
#include "engine/GameController.h"
#include "engine/rules/Board.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

void PointNumbers::OnStart() {
    // Without metrics the default stands and the numbers are shown.
    if (G::O && G::O->Metrics) shown_ = G::O->Metrics->GetVariable("point_numbers_off").number != 1;
    object().SetActive(shown_);
}

const platform::SceneObject* PointNumbers::Column(int32_t column) {
    auto& ref = columns_[static_cast<std::size_t>(column - 1)];
    if (!ref) ref = world().Find("Column" + std::to_string(column));
    return ref.Get();
}

void PointNumbers::OnUpdate() {
    GameController* gc = gameController.Get();
    const platform::render::Camera* camera = lookups_.Camera(world());
    auto* ui = platform::ui::UISystem::Find(world());
    const platform::ui::Canvas* canvas = lookups_.Canvas(world());
    if (!gc || !camera || !ui || !canvas || canvas->scaleFactor() <= 0.0f) return;
    const int32_t type = gc->match().gameTypeID;
    for (int32_t p = 1; p <= 24; ++p) {
        // Mileage 0 gives number 24 and mileage 23 gives 1; a number outside 1 to 24 has no label.
        const int32_t number = 24 - rules::mileageAt(type, 1, p);
        if (number < 1 || number > 24) continue;
        platform::ui::RectTransform* label = labels[static_cast<std::size_t>(number - 1)];
        // Two points share a column: 1 and 24 use column 1, 12 and 13 use column 12.
        const int32_t column = p <= 12 ? p : 25 - p;
        const platform::SceneObject* columnObject = Column(column);
        if (!label || !columnObject) continue;
        const GameController::Box box = GameController::GetMaxBounds(columnObject);
        // On the rim, just past the point's outer end: the near rim for 1...12, the far one for
        // 13...24 (the points' own numbering of the board).
        const float outward = box.size.z * 0.5f + 0.035f;
        const glm::vec3 at{box.center.x, box.center.y - box.size.y * 0.5f,
                           box.center.z + (p >= 13 ? outward : -outward)};
        const glm::vec3 s = camera->WorldToScreenPoint(at);
        label->SetAnchoredPosition(ui->ToCanvasPixels({s.x, s.y}) / canvas->scaleFactor());
    }
}
