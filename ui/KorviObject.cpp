#include "ui/KorviObject.h"

KorviObject* KorviObject::GetOrAdd(platform::SceneObject& object) {
    if (auto* found = FirstLiveComponent<KorviObject>(object)) return found;
    return object.AddComponent<KorviObject>();
}

const KorviObject::KorviChildren& KorviObject::children() {
    if (!korviChildren_) korviChildren_.emplace(object(), &GetOrAdd);
    return *korviChildren_;
}
