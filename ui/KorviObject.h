#pragma once

#include "platform/animation/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "ui/KorviBehavior.h"

// A script with lazily cached references to the components on its own object, and a name map
// of its descendants whose values are their KorviObjects.
//
// Each cached component is a CachedComponent<T> member and an accessor of the component's name
// that returns T* (nullptr when the object has none), as animator and particleSystem below. The
// other kinds (rectTransform, canvasGroup, image, rawImage, textMesh, textMeshInput, animation,
// button, mask, scrollTable, spritesCollection) join the same way as their components exist.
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

    platform::animation::Animator* animator() { return animator_.Get(object()); }
    platform::render::ParticleSystem* particleSystem() { return particleSystem_.Get(object()); }

private:
    std::optional<KorviChildren> korviChildren_;
    CachedComponent<platform::animation::Animator> animator_;
    CachedComponent<platform::render::ParticleSystem> particleSystem_;
};
