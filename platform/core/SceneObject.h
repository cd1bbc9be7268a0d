#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {

class Scene;
class World;

// Local pose of a scene object relative to its parent.
struct Transform {
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
};

// A node of the scene graph: name, tag, layer, active flag, transform, ordered children and
// components. Created and destroyed only through the World.
class SceneObject : public Object {
public:
    ~SceneObject() override;

    World& world() const { return *world_; }
    // The scene the object's root belongs to.
    Scene* scene() const;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    int layer() const { return layer_; }
    // 0 to 31.
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // --- transform ---
    Transform transform;
    glm::mat4 LocalMatrix() const;
    // Kept from the last call while this object's and its ancestors' transforms stay as they
    // were (scripts write `transform` directly, so it is compared, not flagged).
    glm::mat4 WorldMatrix() const { return CachedWorldMatrix(); }
    // A number that stays the same while WorldMatrix() does, so that a caller can tell that
    // nothing moved without comparing matrices. (A new number need not mean a new matrix.)
    std::uint64_t WorldMatrixStamp() const {
        CachedWorldMatrix();
        return worldMatrix_.stamp;
    }
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& worldPosition);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& worldRotation);
    glm::vec3 LossyScale() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;

    // --- hierarchy ---
    SceneObject* parent() const { return parent_; }
    std::size_t ChildCount() const { return children_.size(); }
    SceneObject* Child(std::size_t index) const { return children_.at(index).get(); }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
    // Index among the parent's children, or among the scene's roots.
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsLastSibling();
    // Re-parents as the last child of `parent` (nullptr: a root of the object's scene). With
    // keepWorldPose the world position, rotation and scale stay as they were.
    void SetParent(SceneObject* parent, bool keepWorldPose = true);
    bool IsDescendantOf(const SceneObject* ancestor) const;
    // The first direct child with that name, or nullptr.
    SceneObject* FindChild(const std::string& name) const;

    // --- components ---
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
        T* raw = component.get();
        // A pointer to an inherited member names the class that declares it: Component's own
        // hook means T has none. A hook the check cannot see (not public) counts as T's own.
        raw->ownStart_ = !requires {
            requires std::is_same_v<decltype(&T::OnStart), void (Component::*)()>;
        };
        raw->ownUpdate_ = !requires {
            requires std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>;
        };
        Attach(std::move(component));
        return raw;
    }
    // The first component of type T (or derived from it), or nullptr. Components being destroyed
    // are still found until the end of the frame.
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        }
        return found;
    }
    // Pre-order search of this object and its descendants.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : children_) {
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren<T>(found, includeInactive);
        return found;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_) {
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class World;
    SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

    void Attach(std::unique_ptr<Component> component);
    template <typename T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        }
        for (auto& child : children_)
            child->CollectInChildren<T>(found, includeInactive);
    }
    std::vector<std::unique_ptr<SceneObject>>& Siblings();
    const glm::mat4& CachedWorldMatrix() const;

    World* world_;
    Scene* scene_ = nullptr;  // set on roots only
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    // The world matrix and what it was made from: the transform's bits, the parent and the
    // stamp of the parent's own matrix. Stamps come from the world and are never reused, so a
    // parent that changed, or a new object at a freed one's address, never looks the same.
    struct WorldMatrixCache {
        Transform local;
        const SceneObject* parent = nullptr;
        std::uint64_t parentStamp = 0;
        std::uint64_t stamp = 0;  // 0: not made yet
        // The World::TransformsHeld it was last checked in.
        std::uint64_t checkedIn = 0;
        glm::mat4 matrix{1.0f};
    };
    mutable WorldMatrixCache worldMatrix_;
};

}  // namespace platform
