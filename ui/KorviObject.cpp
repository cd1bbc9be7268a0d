/*
 * Gives access to the components on the object through cached references, and to its descendants
 * as KorviObjects. Each component accessor passes the owning object to its cache, which searches
 * again when the cached component is gone, so callers should ask again instead of keeping the
 * pointer. GetOrAdd is both the public way to obtain a KorviObject and the function that fills the
 * name map.
 */
#include "ui/KorviObject.h"

#include "platform/animation/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/ScrollTable.h"
#include "ui/SpritesCollection.h"

KorviObject* KorviObject::GetOrAdd(platform::SceneObject& object) {
    // A component already being destroyed does not count as found, so a new one is added in its
    // place.
    if (auto* found = FirstLiveComponent<KorviObject>(object)) return found;
    return object.AddComponent<KorviObject>();
}

const KorviObject::KorviChildren& KorviObject::children() {
    // The first call walks the whole subtree and may add a component to every descendant, so it
    // changes the scene and costs more than later calls.
    if (!korviChildren_) korviChildren_.emplace(object(), &GetOrAdd);
    return *korviChildren_;
}

platform::ui::RectTransform* KorviObject::rectTransform() {
    return rectTransform_.Get(object());
}
platform::ui::CanvasGroup* KorviObject::canvasGroup() {
    return canvasGroup_.Get(object());
}
platform::ui::Image* KorviObject::image() {
    return image_.Get(object());
}
platform::ui::RawImage* KorviObject::rawImage() {
    return rawImage_.Get(object());
}
platform::ui::Text* KorviObject::textMesh() {
    return textMesh_.Get(object());
}
platform::ui::InputField* KorviObject::textMeshInput() {
    return textMeshInput_.Get(object());
}
platform::animation::Animator* KorviObject::animator() {
    return animator_.Get(object());
}
platform::ui::Button* KorviObject::button() {
    return button_.Get(object());
}
platform::ui::Mask* KorviObject::mask() {
    return mask_.Get(object());
}
platform::render::ParticleSystem* KorviObject::particleSystem() {
    return particleSystem_.Get(object());
}

platform::ui::Rect KorviObject::rect() {
    auto* layout = rectTransform();
    return layout ? layout->rect() : platform::ui::Rect{};
}

ScrollTable* KorviObject::scrollTable() {
    return scrollTable_.Get(object());
}
SpritesCollection* KorviObject::spritesCollection() {
    return spritesCollection_.Get(object());
}
