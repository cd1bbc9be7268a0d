/*
 * Keeps the children of content in step with rowsNumber and spaces them by rowHeight. A new row is
 * created under content and placed by its child position, then content's height is recomputed to
 * cover the rows. Rows can be added or removed one at a time, or rowsNumber and rowHeight can be
 * changed and Actualize called to bring the objects in line. A tap travels from the row's
 * ClickHandler to OnRowTap.
 */
#include "ui/ScrollTable.h"

#include <string>

#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/PointerHandlers.h"
#include "ui/Transition.h"

using platform::SceneObject;
using platform::ui::RectTransform;

void ScrollTable::OnCreate() {
    print("ScrollTable", rowsNumber, rowHeight);
    if (content) Actualize();
}

void ScrollTable::OnUpdate() {
    // Binding content here creates no rows; Actualize does that.
    if (!content) content = children().at("Content");
}

KorviObject* ScrollTable::CreateRow(std::int32_t index) {
    SceneObject* row = world().CreateObject("Row" + std::to_string(index),
                                            content ? &content->object() : &object());
    KorviObject* korvi = row->AddComponent<KorviObject>();
    auto* rt = row->AddComponent<RectTransform>();
    const float width = rectTransform() ? rectTransform()->size().x : 0.0f;
    rt->Place({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {width, rowHeight});
    if (rowBackground) {
        auto* image = row->AddComponent<platform::ui::Image>();
        image->sprite = rowBackground;
        image->type = platform::ui::Image::Type::Sliced;
    }
    auto* click = row->AddComponent<ClickHandler>();
    // The handler holds a reference instead of a bare this, so a tap that comes after the table is
    // gone is ignored.
    platform::ObjectRef<platform::Component> self(this);
    click->onClick.Add([self, index](platform::ui::PointerEventData&) {
        if (auto* table = dynamic_cast<ScrollTable*>(self.Get())) table->OnRowTap.Raise(index);
    });
    return korvi;
}

void ScrollTable::PlaceNewRow(KorviObject* row) {
    SceneObject& parent = content->object();
    row->object().SetParent(&parent, false);
    // CreateRow already made the row a child of content, so the count includes it and count - 1 is
    // its own position: with three older rows, rowHeight 10 and no indent it lands at -30.
    row->rectTransform()->SetAnchoredPosition(
        {0.0f, RowY(static_cast<std::int32_t>(parent.ChildCount()) - 1)});
}

SceneObject* ScrollTable::AddRow() {
    if (!content) return nullptr;
    ++rowsNumber;
    // The count is read before the row exists, so it equals the new row's index.
    KorviObject* row = CreateRow(static_cast<std::int32_t>(content->object().ChildCount()));
    PlaceNewRow(row);
    ResizeContent();
    return &row->object();
}

SceneObject* ScrollTable::AddRow(SceneObject* rowContent) {
    SceneObject* row = AddRow();
    if (row && rowContent) rowContent->SetParent(row, false);
    return row;
}

void ScrollTable::DropChild(SceneObject* child) {
    child->SetParent(nullptr, false);
    child->SetActive(false);
    world().Destroy(child);
}

void ScrollTable::RemoveRow(std::int32_t index) {
    if (index < 0 || index >= rowsNumber || !content) return;
    SceneObject& parent = content->object();
    // rowsNumber and the real child count can differ until Actualize runs, so both are checked.
    if (static_cast<std::size_t>(index) >= parent.ChildCount()) return;
    --rowsNumber;
    DropChild(parent.Child(static_cast<std::size_t>(index)));
    // The dropped child has already left content, so removing row 1 of four moves the old rows 2
    // and 3 to positions 1 and 2.
    for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
        parent.Child(i)->transform.localPosition = {0.0f, RowY(static_cast<std::int32_t>(i)), 0.0f};
    }
    ResizeContent();
}

SceneObject* ScrollTable::GetRow(std::int32_t rowIndex) {
    // Needs content bound and an index below the child count; the index is the current position,
    // not the number in the row's name.
    return content->object().Child(static_cast<std::size_t>(rowIndex));
}

void ScrollTable::RemoveAllRows() {
    if (content) {
        SceneObject& parent = content->object();
        while (parent.ChildCount() > 0)
            DropChild(parent.Child(parent.ChildCount() - 1));
    }
    // Reset even without content, so a later Actualize does not recreate the rows.
    rowsNumber = 0;
    ResizeContent();
}

glm::vec2 ScrollTable::GetRowSize() {
    return {GetSize(content ? &content->object() : nullptr).x, rowHeight};
}

void ScrollTable::ResizeContent() {
    if (!content) return;
    if (RectTransform* rt = content->rectTransform()) {
        // Three rows of height 10 with indents 4 and 6 give 40.
        rt->SetHeight(topIndent + rowHeight * static_cast<float>(rowsNumber) + bottomIndent);
    }
}

void ScrollTable::Actualize() {
    if (!content) return;
    SceneObject& parent = content->object();
    const auto count = static_cast<std::int32_t>(parent.ChildCount());
    if (count < rowsNumber) {
        print("ROWS NUM: " + std::to_string(rowsNumber) + "  " + std::to_string(count));
        for (std::int32_t i = count; i < rowsNumber; ++i)
            PlaceNewRow(CreateRow(i));
        ResizeContent();
    } else if (count > rowsNumber) {
        print("ROWS NUM: " + std::to_string(rowsNumber) + "  " + std::to_string(count));
        // Surplus rows go from the end, so those that stay keep their positions.
        while (static_cast<std::int32_t>(parent.ChildCount()) > rowsNumber)
            DropChild(parent.Child(parent.ChildCount() - 1));
        ResizeContent();
    }
    if (parent.ChildCount() == 0) return;
    auto* first = parent.Child(0)->GetComponent<RectTransform>();
    // The first row stands for all of them, since rows share one height; a changed rowHeight
    // resizes and respaces the whole list.
    if (first && !Transition::Approximately(first->size().y, rowHeight)) {
        print("ROW", rowsNumber, rowHeight, first->size());
        for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
            SceneObject* row = parent.Child(i);
            if (auto* rt = row->GetComponent<RectTransform>()) rt->SetHeight(rowHeight);
            row->transform.localPosition = {0.0f, RowY(static_cast<std::int32_t>(i)), 0.0f};
        }
        ResizeContent();
    }
}
