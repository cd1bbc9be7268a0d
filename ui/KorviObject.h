#pragma once

#include "ui/KorviBehavior.h"

// A script with lazily cached references to the components on its own object, and a name map
// of its descendants whose values are their KorviObjects.
//
// Each cached component is a CachedComponent<T> member and an accessor of the component's name
// that returns T* (nullptr when the object has none); see CachedComponent for the pattern. The
// kinds of the UI toolkit and the renderer (rectTransform, canvasGroup, image, rawImage,
// textMesh, textMeshInput, animation, animator, button, mask, particleSystem, scrollTable,
// spritesCollection) join here as those components exist.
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

private:
    std::optional<KorviChildren> korviChildren_;
};
