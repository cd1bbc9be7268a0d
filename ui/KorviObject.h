#pragma once

#include "platform/ui/Rect.h"
#include "ui/KorviBehavior.h"

namespace platform::animation {
class Animator;
}
namespace platform::render {
class ParticleSystem;
}
namespace platform::ui {
class Button;
class CanvasGroup;
class Image;
class InputField;
class Mask;
class RawImage;
class RectTransform;
class Text;
}  // namespace platform::ui

class ScrollTable;
class SpritesCollection;

// A script with lazily cached references to the components on its own object, and a name map
// of its descendants whose values are their KorviObjects.
//
// Each cached component is a CachedComponent<T> member and an accessor of the component's name
// that returns T* (nullptr when the object has none), defined in KorviObject.cpp. The kind
// still to come (animation) joins the same way.
class KorviObject : public KorviBehavior {
public:
    using KorviChildren = NameMap<KorviObject>;

    KorviObject() = default;

    // The object's KorviObject, added when it has none.
    static KorviObject* GetOrAdd(platform::SceneObject& object);

    // Every descendant by name with its KorviObject (added to each descendant that has none),
    // the last one met in pre-order winning; built on first use. Hides KorviBehavior::children;
    // the map of plain objects stays reachable through GetChild.
    const KorviChildren& children();

    platform::ui::RectTransform* rectTransform();
    platform::ui::CanvasGroup* canvasGroup();
    platform::ui::Image* image();
    platform::ui::RawImage* rawImage();
    // The text label.
    platform::ui::Text* textMesh();
    // The text input field.
    platform::ui::InputField* textMeshInput();
    platform::animation::Animator* animator();
    platform::ui::Button* button();
    platform::ui::Mask* mask();
    platform::render::ParticleSystem* particleSystem();
    ScrollTable* scrollTable();
    SpritesCollection* spritesCollection();

    // The layout rectangle of rectTransform, read fresh each time; empty without one.
    platform::ui::Rect rect();

private:
    std::optional<KorviChildren> korviChildren_;
    CachedComponent<platform::ui::RectTransform> rectTransform_;
    CachedComponent<platform::ui::CanvasGroup> canvasGroup_;
    CachedComponent<platform::ui::Image> image_;
    CachedComponent<platform::ui::RawImage> rawImage_;
    CachedComponent<platform::ui::Text> textMesh_;
    CachedComponent<platform::ui::InputField> textMeshInput_;
    CachedComponent<platform::animation::Animator> animator_;
    CachedComponent<platform::ui::Button> button_;
    CachedComponent<platform::ui::Mask> mask_;
    CachedComponent<platform::render::ParticleSystem> particleSystem_;
    CachedComponent<ScrollTable> scrollTable_;
    CachedComponent<SpritesCollection> spritesCollection_;
};
