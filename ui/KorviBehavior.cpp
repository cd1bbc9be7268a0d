/*
 * Finds children by name, measures objects, runs delayed calls and writes debug text for the scene
 * scripts. Lookups without a parent go through a name map that is built once and then reused,
 * while lookups with a parent search the live tree on each call. The delayed calls are coroutines:
 * PerformWithDelay builds one with Perform and starts it on this script.
 */
#include "ui/KorviBehavior.h"

#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "ui/KorviObject.h"
#include "util/ImageLayout.h"

namespace korvi_print {

void AppendFloat(std::string& out, double value, bool single) {
    // The shortest round-trip form of a double takes at most 24 characters, as in
    // -2.2250738585072014e-308, so the conversion cannot run out of room.
    char buffer[32];
    // A float is narrowed back before conversion, so 0.1f prints as 0.1; as a double it would
    // print as 0.10000000149011612.
    auto result = single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
                         : std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendObject(std::string& out, const platform::SceneObject& object) {
    out += object.name();
}

void AppendComponent(std::string& out, const platform::Component& component) {
    out += component.name();
    out += " (";
    // typeid on a reference to a polymorphic object gives its dynamic type, so the derived
    // script's name is printed.
    out += platform::UnqualifiedTypeName(typeid(component));
    out += ')';
}

}  // namespace korvi_print

namespace {

// Entry function for the plain name map: the value stored for an object is the object itself.
platform::SceneObject* Self(platform::SceneObject& object) {
    return &object;
}

}  // namespace

KorviObject* KorviBehavior::GetKorviObject() {
    return korviObject_.Get(object());
}

const KorviBehavior::Children& KorviBehavior::children() {
    if (!children_) children_.emplace(object(), &Self);
    return *children_;
}

glm::vec3 KorviBehavior::GetSize(const platform::SceneObject* object) {
    if (!object) return glm::vec3(0.0f);
    // The layout rectangle is tried first, so an object that has both a rectangle and a mesh
    // renderer reports the rectangle.
    if (auto rect = Korvi::Utils::LayoutRectSize(*object)) return glm::vec3(rect->x, rect->y, 0.0f);
    if (auto* renderer = object->GetComponent<platform::render::MeshRenderer>())
        return renderer->WorldBounds().Size();
    return glm::vec3(0.0f);
}

glm::vec3 KorviBehavior::GetSize(const platform::Component* component) {
    return component ? GetSize(&component->object()) : glm::vec3(0.0f);
}

platform::SceneObject* KorviBehavior::GetChild(const std::string& childName) {
    return children().at(childName);
}

platform::SceneObject* KorviBehavior::GetChild(const std::string& childName,
                                               const platform::SceneObject* parent) {
    if (!parent) return nullptr;
    for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
        platform::SceneObject* child = parent->Child(i);
        if (child->name() == childName) return child;
        // A child's whole subtree is searched before its next sibling. With children A and B, a
        // match nested inside A is returned ahead of B itself, even if B has that name too.
        if (auto* found = GetChild(childName, child)) return found;
    }
    return nullptr;
}

KorviObject* KorviBehavior::GetKorviChild(const std::string& childName) {
    const Children& map = children();
    // Checked first because at() throws for an unknown name, while this method answers nullptr.
    if (!map.ContainsKey(childName)) return nullptr;
    // The entry of a destroyed child remains in the map but reads as nullptr, hence the test
    // below.
    platform::SceneObject* child = map.at(childName);
    return child ? KorviObject::GetOrAdd(*child) : nullptr;
}

KorviObject* KorviBehavior::GetKorviChild(const std::string& childName,
                                          platform::SceneObject* parent) {
    platform::SceneObject* child = GetChild(childName, parent);
    return child ? KorviObject::GetOrAdd(*child) : nullptr;
}

KorviObject* KorviBehavior::GetKorviChild(const std::string& childName, KorviObject* parent) {
    return parent ? GetKorviChild(childName, &parent->object()) : nullptr;
}

platform::RoutineId KorviBehavior::PerformWithDelay(float delay, std::function<void()> func) {
    return StartRoutine(Perform(delay, std::move(func)));
}

platform::RoutineId KorviBehavior::PerformWithDelay(float delay,
                                                    std::function<void(std::int32_t)> func,
                                                    std::int32_t repeat) {
    return StartRoutine(Perform(delay, std::move(func), repeat));
}

// func is taken by value so that the coroutine keeps its own copy; a reference would dangle once
// the caller returned during the wait.
platform::Routine KorviBehavior::Perform(float seconds, std::function<void()> func) {
    co_await platform::Wait{seconds};
    if (func) func();
}

platform::Routine KorviBehavior::Perform(float seconds, std::function<void(std::int32_t)> func,
                                         std::int32_t repet) {
    // 64 bits, so an endless repeat counts on without overflowing.
    std::int64_t counter = 0;
    // The counter only climbs from 0, so a negative repet is never met and 0 ends at once. With 3,
    // func receives 1, 2 and 3, each after its own wait.
    while (counter != repet) {
        co_await platform::Wait{seconds};
        ++counter;
        if (func) func(static_cast<std::int32_t>(counter));
    }
}

void KorviBehavior::WritePrintLine(const std::string& text) const {
    platform::log::Write("<b>" + name() + "</b>: " + text);
}
