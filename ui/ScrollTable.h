#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Sprite.h"
#include "ui/KorviObject.h"

// A list of equal-height rows stacked downwards from the top of `content`: row i sits at
// -(topIndent + rowHeight × i). Each row is "Row" + its index at creation, tappable (OnRowTap
// with that index, which removing other rows does not renumber).
class ScrollTable : public KorviObject {
public:
    platform::ObjectRef<KorviObject> content;
    std::int32_t rowsNumber = 0;
    float rowHeight = 10.0f;
    float topIndent = 0.0f;
    float bottomIndent = 0.0f;
    platform::ui::SpriteRef rowBackground;
    bool executeInEditMode = false;
    platform::Event<> OnScroll;
    platform::Event<std::int32_t> OnRowTap;
    std::vector<platform::SceneObject*> rows;

    platform::SceneObject* AddRow();
    // Adds a row and moves `rowContent` into it, keeping its local layout.
    platform::SceneObject* AddRow(platform::SceneObject* rowContent);
    void RemoveRow(std::int32_t index);
    platform::SceneObject* GetRow(std::int32_t rowIndex);
    void RemoveAllRows();
    glm::vec2 GetRowSize();
    void Actualize();
    KorviObject* CreateRow(std::int32_t index);
    void ResizeContent();

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    float RowY(std::int32_t i) const { return -(topIndent + rowHeight * static_cast<float>(i)); }
    void PlaceNewRow(KorviObject* row);
    // Detaches a child of content and destroys it, so the child count drops at once.
    void DropChild(platform::SceneObject* child);
};
