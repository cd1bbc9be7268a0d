/*
 * Fits, centres and animates interface elements in response to lifecycle calls. The container
 * compares its rectangle on every update and refits its child only after a change, while the area
 * does its work on each enable and the scaler once at start. The sprite animation advances by
 * counted updates, not by elapsed time, so its speed follows the frame rate.
 */
#include "ui/LayoutHelpers.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "util/ImageLayout.h"

using platform::ui::RectTransform;

void UIContainer::UpdateSize() {
    auto* own = object().GetComponent<RectTransform>();
    if (!own) return;
    const platform::ui::Rect r = own->rect();
    // lastRect starts with negative values, so the first real rectangle counts as a change.
    if (r == lastRect) return;
    if (object().ChildCount() == 0) return;
    platform::SceneObject* child = object().Child(0);
    auto* rt = child->GetComponent<RectTransform>();
    if (!rt) return;
    child->transform.localScale = {1.0f, 1.0f, 0.0f};
    rt->SetAnchors({0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition({0.0f, 0.0f});
    const glm::vec2 c = rt->size();
    if (c.x <= 0.0f || c.y <= 0.0f) return;
    // The smaller ratio keeps the whole child inside: a 100 by 50 child in a 300 by 100 container
    // gets min(3, 2) = 2 and is shown at 200 by 100.
    const float s = std::min(r.width / c.x, r.height / c.y);
    child->transform.localScale = {s, s, 0.0f};
    // Stored only after a successful fit, so a missing child or an empty size is tried again on
    // the next update.
    lastRect = r;
}

void UILayoutArea::OnEnable() {
    platform::SceneObject* element = uiElement.Get();
    if (!element) return;
    if (auto* rt = element->GetComponent<RectTransform>()) {
        rt->SetAnchors({0.5f, 0.5f});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetAnchoredPosition({0.0f, 0.0f});
    }
    element->SetParent(&object(), false);
    if (auto* rt = element->GetComponent<RectTransform>()) rt->SetAnchoredPosition({0.0f, 0.0f});
    // The element is itself a child by now, so its own label can be the one that receives the
    // name.
    for (std::size_t i = 0; i < object().ChildCount(); ++i) {
        if (auto* text = object().Child(i)->GetComponentInChildren<platform::ui::Text>(true)) {
            text->text = object().name();
            break;
        }
    }
}

void Size2D::OnCreate() {
    rectTransform = object().GetComponent<RectTransform>();
}

void ImageScaler::OnStart() {
    platform::SceneObject* canvas = world().Find("GUI Layer");
    if (!canvas) {
        if (auto* c = world().FindComponent<platform::ui::Canvas>()) canvas = &c->object();
    }
    Korvi::Utils::adjustImageSize(&object(), canvas);
}

void ImageAnimation::OnCreate() {
    image = object().GetComponent<platform::ui::Image>();
}

void ImageAnimation::OnStart() {
    if (playOnStart) Play();
}

void ImageAnimation::OnUpdate() {
    if (isPlaying) isPlaying = UpdateSprite();
}

void ImageAnimation::ShowSprite(std::size_t i) {
    // The bounds test also covers an empty sprite list, for which Stop and a looping animation
    // still ask for sprite 0.
    if (image && i < sprites.size()) image->sprite = sprites[i];
}

void ImageAnimation::Stop() {
    isPlaying = false;
    frame = 0;
    index = 0;
    ShowSprite(0);
}

bool ImageAnimation::UpdateSprite() {
    const auto count = static_cast<std::int32_t>(sprites.size());
    // index is reset on completion, so here it equals count only when there are no sprites;
    // playing then ends without raising onAnimationCompleted.
    if (!loop && index == count) return false;
    // With spritePerFrame at 6, five calls only count and the sixth shows a sprite, so three
    // sprites appear on calls 6, 12 and 18.
    if (++frame < spritePerFrame) return true;
    ShowSprite(static_cast<std::size_t>(index));
    frame = 0;
    if (++index < count) return true;
    index = 0;
    if (loop) return true;
    // Raised before the object is destroyed, so listeners run while it still exists.
    onAnimationCompleted.Raise();
    if (destroyOnEnd) world().Destroy(&object());
    return false;
}
