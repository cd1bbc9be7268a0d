#pragma once

#include <memory>
#include <type_traits>

namespace platform {

// Shared between an object and every reference to it, so references can tell when it is gone.
struct ObjectLife {
    bool alive = true;
};

// Base of everything that lives in the scene graph (scene objects and components). Its life token
// turns dead when the object is actually destroyed (at the end of the frame of its Destroy).
class Object {
public:
    Object() : life_(std::make_shared<ObjectLife>()) {}
    virtual ~Object() { life_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<ObjectLife>& Life() const { return life_; }

    // True from the Destroy call on, while the object still exists until the end of the frame.
    bool IsDestroying() const { return destroying_; }

protected:
    friend class World;
    bool destroying_ = false;

private:
    std::shared_ptr<ObjectLife> life_;
};

// A weak reference that turns empty once its object is destroyed. Cheap to copy.
template <typename T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(T* object) : ptr_(object) {
        if (object) life_ = static_cast<const Object*>(object)->Life();
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ObjectRef(const ObjectRef<U>& other) : ObjectRef(other.Get()) {}

    T* Get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.Get() == b.Get(); }
    friend bool operator==(const ObjectRef& a, const T* b) { return a.Get() == b; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<ObjectLife> life_;
};

}  // namespace platform
