/*
 * Keeps scene objects in a tree and derives their world poses from local ones. A parent owns its
 * children and a scene its roots, and only a root stores its scene, so finding the scene means
 * climbing to the root. World matrices are cached and checked against the local transform and the
 * parent's stamp. Changes to the tree, activity and components are reported to the World.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Scene.h"
#include "platform/core/World.h"

namespace platform {

SceneObject::~SceneObject() = default;

Scene* SceneObject::scene() const {
    const SceneObject* root = this;
    while (root->parent_)
        root = root->parent_;
    return root->scene_;
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        throw std::out_of_range("layer " + std::to_string(layer) + " of '" + name_ +
                                "' is outside 0..31");
    }
    layer_ = layer;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root has no parent to switch it off, so it counts as having an active one.
    world_->UpdateActiveState(*this, parent_ ? parent_->activeInHierarchy_ : true);
}

glm::mat4 SceneObject::LocalMatrix() const {
    // A point is scaled first, then rotated, then moved.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), transform.localPosition);
    m *= glm::mat4_cast(transform.localRotation);
    return glm::scale(m, transform.localScale);
}

// Ten floats (position 3, rotation 4, scale 3) leave no room for padding, whose bytes could make
// equal transforms compare as different.
static_assert(sizeof(Transform) == 10 * sizeof(float), "transforms are compared byte for byte");

// Checks the ancestors first, then recomputes if this object's transform, parent or parent stamp
// changed. Each recompute takes a new stamp, which is how children notice. If a child stored
// parent stamp 5 and the parent is recomputed as 9, the child recomputes too.
const glm::mat4& SceneObject::CachedWorldMatrix() const {
    WorldMatrixCache& cache = worldMatrix_;
    const std::uint64_t held = world_->heldEpoch_;
    // While a non-zero epoch is held, an object is checked once, so later transform edits do not
    // show until the epoch changes.
    if (held != 0 && cache.checkedIn == held) return cache.matrix;
    cache.checkedIn = held;
    const glm::mat4* parentMatrix = parent_ ? &parent_->CachedWorldMatrix() : nullptr;
    // Read after the parent's call above, which may have just changed the stamp.
    const std::uint64_t parentStamp = parent_ ? parent_->worldMatrix_.stamp : 0;
    // Stamp 0 counts as never computed, which is why new stamps are incremented before use.
    if (cache.stamp != 0 && cache.parent == parent_ && cache.parentStamp == parentStamp &&
        std::memcmp(&cache.local, &transform, sizeof(Transform)) == 0) {
        return cache.matrix;
    }
    cache.matrix = parentMatrix ? *parentMatrix * LocalMatrix() : LocalMatrix();
    cache.local = transform;
    cache.parent = parent_;
    cache.parentStamp = parentStamp;
    cache.stamp = ++world_->worldMatrixStamps_;
    return cache.matrix;
}

glm::vec3 SceneObject::Position() const {
    return parent_ ? parent_->TransformPoint(transform.localPosition) : transform.localPosition;
}

void SceneObject::SetPosition(const glm::vec3& worldPosition) {
    if (!parent_) {
        transform.localPosition = worldPosition;
        return;
    }
    // Needs an invertible parent matrix, so no ancestor may have a zero scale on an axis.
    transform.localPosition =
        glm::vec3(glm::inverse(parent_->WorldMatrix()) * glm::vec4(worldPosition, 1.0f));
}

glm::quat SceneObject::Rotation() const {
    return parent_ ? parent_->Rotation() * transform.localRotation : transform.localRotation;
}

void SceneObject::SetRotation(const glm::quat& worldRotation) {
    transform.localRotation =
        parent_ ? glm::inverse(parent_->Rotation()) * worldRotation : worldRotation;
}

glm::vec3 SceneObject::LossyScale() const {
    // Multiplies axis by axis and ignores rotation, so it is only approximate below a rotated
    // parent with uneven scale.
    return parent_ ? parent_->LossyScale() * transform.localScale : transform.localScale;
}

glm::vec3 SceneObject::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

std::vector<std::unique_ptr<SceneObject>>& SceneObject::Siblings() {
    return parent_ ? parent_->children_ : scene_->roots_;
}

std::size_t SceneObject::SiblingIndex() const {
    auto& siblings = const_cast<SceneObject*>(this)->Siblings();
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return i;
    }
    return 0;
}

void SceneObject::SetSiblingIndex(std::size_t index) {
    auto& siblings = Siblings();
    std::size_t from = SiblingIndex();
    // The index is the final position, counted after removal: in a, b, c, d, moving a to 2 gives
    // b, c, a, d. Larger values mean last.
    index = std::min(index, siblings.size() - 1);
    if (from == index) return;
    auto self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
    world_->TreeChanged();
}

void SceneObject::SetAsLastSibling() {
    SetSiblingIndex(Siblings().size() - 1);
}

bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_) {
        if (o == ancestor) return true;
    }
    return false;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == parent_ && (parent || scene_)) {
        SetAsLastSibling();
        return;
    }
    // A cycle would make the climbs to the root endless.
    if (parent == this || (parent && parent->IsDescendantOf(this))) {
        throw std::invalid_argument("cannot make '" + name_ + "' a child of its own descendant");
    }
    // The world pose and the scene depend on the old parent chain, so they are read before
    // unlinking.
    const glm::vec3 position = Position();
    const glm::quat rotation = Rotation();
    const glm::vec3 scale = LossyScale();
    Scene* targetScene = parent ? nullptr : scene();

    auto& from = Siblings();
    auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
    // Takes ownership before the erase, which would otherwise destroy this object.
    std::unique_ptr<SceneObject> self = std::move(*it);
    from.erase(it);
    world_->TreeChanged();

    parent_ = parent;
    if (parent) {
        scene_ = nullptr;
        parent->children_.push_back(std::move(self));
    } else {
        scene_ = targetScene;
        targetScene->roots_.push_back(std::move(self));
    }
    if (keepWorldPose) {
        // Converts through the new parent, so parent_ must already be set. Without keepWorldPose
        // the local values stay and the world pose may change.
        SetPosition(position);
        SetRotation(rotation);
        const glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
        // A world scale of 2 under a parent scale of 4 becomes 0.5.
        transform.localScale = scale / parentScale;
    }
    world_->UpdateActiveState(*this, parent ? parent->activeInHierarchy_ : true);
}

// Looks at direct children only; the first match wins, and null means none.
SceneObject* SceneObject::FindChild(const std::string& name) const {
    for (auto& child : children_) {
        if (child->name_ == name) return child.get();
    }
    return nullptr;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    // The reference outlives the move because the vector takes over the pointer, not the
    // component; the owner is set before the World is told.
    Component& c = *component;
    components_.push_back(std::move(component));
    world_->Attached(c);
}

}  // namespace platform
