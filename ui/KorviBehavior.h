#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeName.h"

class KorviObject;

// What the typed GetChild throws for a name it cannot find.
class ChildNotFoundException : public std::runtime_error {
public:
    explicit ChildNotFoundException(const std::string& childName)
        : std::runtime_error("No child with name '" + childName + "'") {}
};

// The first component of type T on the object that is not being destroyed, or nullptr.
template <typename T>
T* FirstLiveComponent(const platform::SceneObject& object) {
    for (T* component : object.GetComponents<T>()) {
        if (!component->IsDestroying()) return component;
    }
    return nullptr;
}

// A reference to a component of type T on a given object, looked up on first use and again
// whenever the cached one is destroyed (or being destroyed), so a replaced component is found.
// Nothing is ever added. Every cached component field of the scripts is one of these:
//     CachedComponent<platform::render::MeshRenderer> meshRenderer_;
//     platform::render::MeshRenderer* meshRenderer() { return meshRenderer_.Get(object()); }
template <typename T>
class CachedComponent {
public:
    T* Get(const platform::SceneObject& owner) {
        T* cached = ref_.Get();
        if (cached && !cached->IsDestroying()) return cached;
        ref_ = FirstLiveComponent<T>(owner);
        return ref_.Get();
    }
    void Reset() { ref_.Reset(); }

private:
    platform::ObjectRef<T> ref_;
};

// A map from object name to the descendants of a root, built by a pre-order walk in child order:
// where names repeat, the one met last wins; the root itself is not in it. Built once: objects
// created or renamed later are not in it, and a destroyed object's entry stays (its value then
// reads as nullptr). `entry` gives the value stored for each descendant.
template <typename T>
class NameMap {
public:
    using EntryFn = T* (*)(platform::SceneObject&);

    NameMap(platform::SceneObject& root, EntryFn entry) : transform_(&root), entry_(entry) {
        Rescan();
    }

    // The value of a name; throws std::out_of_range naming the key when it is not in the map.
    T* at(std::string_view name) const {
        auto it = map_.find(std::string(name));
        if (it == map_.end()) {
            throw std::out_of_range("The given key '" + std::string(name) +
                                    "' was not present in the dictionary.");
        }
        return it->second.Get();
    }
    T* operator[](std::string_view name) const { return at(name); }
    bool ContainsKey(std::string_view name) const { return map_.count(std::string(name)) > 0; }
    std::size_t size() const { return map_.size(); }
    // The root the map was built from; nullptr once it is destroyed.
    platform::SceneObject* transform() const { return transform_.Get(); }

    // Walks the root again, adding and overwriting entries, never removing any.
    void Rescan() {
        if (platform::SceneObject* root = transform_.Get()) Walk(*root);
    }

private:
    void Walk(platform::SceneObject& parent) {
        for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
            platform::SceneObject& child = *parent.Child(i);
            map_[child.name()] = entry_(child);
            Walk(child);
        }
    }

    platform::ObjectRef<platform::SceneObject> transform_;
    EntryFn entry_;
    std::unordered_map<std::string, platform::ObjectRef<T>> map_;
};

// Text forms for KorviBehavior::print: "null" for absent values (null pointers, empty optionals
// and references), names for scene objects, shortest round-trip text for floats.
namespace korvi_print {

void AppendFloat(std::string& out, double value, bool single);
void AppendObject(std::string& out, const platform::SceneObject& object);
void AppendComponent(std::string& out, const platform::Component& component);

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsSmartRef : std::false_type {};
template <typename T>
struct IsSmartRef<std::shared_ptr<T>> : std::true_type {};
template <typename T>
struct IsSmartRef<std::unique_ptr<T>> : std::true_type {};
template <typename T>
struct IsSmartRef<platform::ObjectRef<T>> : std::true_type {};

template <typename T>
void Append(std::string& out, const T& value) {
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, std::nullptr_t>) {
        out += "null";
    } else if constexpr (std::is_same_v<V, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_same_v<V, char>) {
        out += value;
    } else if constexpr (std::is_convertible_v<const V&, std::string_view> &&
                         !std::is_pointer_v<V>) {
        out += std::string_view(value);
    } else if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>) {
        out += value ? value : "null";
    } else if constexpr (std::is_integral_v<V>) {
        out += std::to_string(value);
    } else if constexpr (std::is_floating_point_v<V>) {
        AppendFloat(out, static_cast<double>(value), std::is_same_v<V, float>);
    } else if constexpr (IsOptional<V>::value) {
        if (value) {
            Append(out, *value);
        } else {
            out += "null";
        }
    } else if constexpr (std::is_pointer_v<V> || IsSmartRef<V>::value) {
        if (value) {
            Append(out, *value);
        } else {
            out += "null";
        }
    } else if constexpr (std::is_base_of_v<platform::SceneObject, V>) {
        AppendObject(out, value);
    } else if constexpr (std::is_base_of_v<platform::Component, V>) {
        AppendComponent(out, value);
    } else if constexpr (std::is_same_v<V, glm::vec2> || std::is_same_v<V, glm::vec3> ||
                         std::is_same_v<V, glm::vec4>) {
        out += '(';
        for (int i = 0; i < V::length(); ++i) {
            if (i > 0) out += ", ";
            AppendFloat(out, value[i], true);
        }
        out += ')';
    } else if constexpr (requires(std::ostream & s) { s << value; }) {
        std::ostringstream stream;
        stream << value;
        out += stream.str();
    } else {
        static_assert(sizeof(V) == 0, "print: this type has no text form");
    }
}

}  // namespace korvi_print

// Base of every scene script: child lookup by name (through a name map built once), actions
// after a delay as routines of the script itself, free per-object tags, and one debug print
// format.
class KorviBehavior : public platform::Component {
public:
    using Children = NameMap<platform::SceneObject>;

    KorviBehavior() = default;

    // The KorviObject on the same object, looked up again whenever the cached one is gone;
    // nothing is added.
    ::KorviObject* GetKorviObject();

    // Every descendant by name, the last one met in pre-order winning; built on first use.
    const Children& children();

    // The size of this script's object (see the static GetSize).
    glm::vec3 size() const { return GetSize(&object()); }
    glm::vec3 GetSize() const { return size(); }
    // (width, height, 0) of the object's layout rectangle; else the world bounds size of its
    // mesh renderer; else (0, 0, 0). Also (0, 0, 0) for nullptr.
    static glm::vec3 GetSize(const platform::SceneObject* object);
    // GetSize of the component's object (a layout rectangle, for instance).
    static glm::vec3 GetSize(const platform::Component* component);

    // The entry of `children`; throws std::out_of_range for a name the map does not hold.
    platform::SceneObject* GetChild(const std::string& childName);
    // Depth-first search below `parent` in child order: the first match in pre-order, exact
    // and case-sensitive, or nullptr (also for a null parent). The parent itself is not matched.
    static platform::SceneObject* GetChild(const std::string& childName,
                                           const platform::SceneObject* parent);

    // The T component of the child named after T's own type name.
    template <typename T>
    T* GetChild() {
        return GetChild<T>(platform::TypeName<T>());
    }
    // The T component of the `children` entry (nullptr if it has none); throws
    // ChildNotFoundException when the map does not hold the name.
    template <typename T>
    T* GetChild(const std::string& childName) {
        const Children& map = children();
        if (!map.ContainsKey(childName)) throw ChildNotFoundException(childName);
        platform::SceneObject* child = map.at(childName);
        return child ? child->GetComponent<T>() : nullptr;
    }
    // The T component of the first match below `parent`; throws ChildNotFoundException when
    // there is none.
    template <typename T>
    T* GetChild(const std::string& childName, const platform::SceneObject* parent) {
        platform::SceneObject* child = GetChild(childName, parent);
        if (!child) throw ChildNotFoundException(childName);
        return child->GetComponent<T>();
    }

    // The KorviObject of the `children` entry, added to it if it has none; nullptr when the map
    // does not hold the name (never throws).
    ::KorviObject* GetKorviChild(const std::string& childName);
    // The same for the first match below `parent`.
    static ::KorviObject* GetKorviChild(const std::string& childName,
                                        platform::SceneObject* parent);
    static ::KorviObject* GetKorviChild(const std::string& childName, ::KorviObject* parent);

    // Starts on this script a routine that waits `delay` seconds of scaled game time, then calls
    // func once. The routine dies with the script (stopped, destroyed or deactivated), and func
    // is then never called. Returns the routine's id (0 if the object is inactive).
    platform::RoutineId PerformWithDelay(float delay, std::function<void()> func);
    // `repeat` times: wait `delay`, then func(n) with n = 1, 2, ... repeat. 0 calls nothing; a
    // negative count repeats until the routine is stopped.
    platform::RoutineId PerformWithDelay(float delay, std::function<void(std::int32_t)> func,
                                         std::int32_t repeat);
    // The routines PerformWithDelay starts, not started, for a caller to run itself.
    static platform::Routine Perform(float seconds, std::function<void()> func);
    static platform::Routine Perform(float seconds, std::function<void(std::int32_t)> func,
                                     std::int32_t repet);

    // One debug line: "<b>" + the object's name + "</b>: " and the arguments' text forms
    // separated by ", ", "null" for absent ones.
    template <typename... Args>
    void print(const Args&... args) const {
        std::string text;
        [[maybe_unused]] bool first = true;
        (
            [&] {
                if (!first) text += ", ";
                first = false;
                korvi_print::Append(text, args);
            }(),
            ...);
        WritePrintLine(text);
    }

    // Free tags that screens attach to the objects they create.
    std::unordered_map<std::string, std::string> stringVariables;
    std::unordered_map<std::string, std::int32_t> intVariables;
    std::unordered_map<std::string, float> floatVariables;

private:
    void WritePrintLine(const std::string& text) const;

    CachedComponent<::KorviObject> korviObject_;
    std::optional<Children> children_;
};
