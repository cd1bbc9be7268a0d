#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace platform::ui {
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace platform::ui

// A listener of the transitions' events: (transitionName, obj). Its identity is its target and
// its function, so a listener built anew from the same object and member function removes an
// earlier registration. A listener whose target component or object has been destroyed is
// skipped when raised.
class TransitionEvent {
public:
    using Fn = std::function<void(const std::string& transitionName, platform::SceneObject* obj)>;

    TransitionEvent() = default;
    // `target` and `key` together are the identity; `alive` (optional) is checked before calls.
    TransitionEvent(const void* target, std::string key, Fn fn,
                    const platform::Object* alive = nullptr);

    // A member function of a component or scene object.
    template <typename T>
    static TransitionEvent Bind(T* target,
                                void (T::*method)(const std::string&, platform::SceneObject*)) {
        std::string key(sizeof(method), '\0');
        std::memcpy(key.data(), &method, sizeof(method));
        return TransitionEvent(
            target, std::move(key),
            [target, method](const std::string& name, platform::SceneObject* obj) {
                (target->*method)(name, obj);
            },
            static_cast<const platform::Object*>(target));
    }

    explicit operator bool() const { return static_cast<bool>(fn_); }
    void operator()(const std::string& transitionName, platform::SceneObject* obj) const;
    bool SameAs(const TransitionEvent& other) const {
        return target_ == other.target_ && key_ == other.key_;
    }

private:
    const void* target_ = nullptr;
    std::string key_;
    Fn fn_;
    bool checksLife_ = false;
    std::shared_ptr<platform::ObjectLife> life_;
};

// A global list of transition listeners. Raising calls, in order of registration, every
// listener registered at the moment of raising; changes made by a listener during a raise take
// effect from the next raise. One removal takes away the most recent matching registration.
class TransitionEventList {
public:
    void Add(const TransitionEvent& listener);
    bool Remove(const TransitionEvent& listener);
    TransitionEventList& operator+=(const TransitionEvent& l) {
        Add(l);
        return *this;
    }
    TransitionEventList& operator-=(const TransitionEvent& l) {
        Remove(l);
        return *this;
    }
    void Raise(const std::string& transitionName, platform::SceneObject* obj) const;
    std::size_t Count() const { return listeners_.size(); }
    void Clear() { listeners_.clear(); }

private:
    std::vector<TransitionEvent> listeners_;
};

// Small animations of interface and scene objects, driven by the scaled game clock in steps
// `timeStep` apart. Every operation returns the routine without starting it; start it on a
// script (Component::StartRoutine), which then owns it. Finite transitions announce their end on
// `completedEvent` with their name and the animated object; a local move announces its start on
// `startEvent`. A transition animates a scene object's transform.
class Transition {
public:
    Transition() = delete;

    static float timeStep;
    static TransitionEventList startEvent;
    static TransitionEventList completedEvent;

    struct Properties {
        platform::SceneObject* transform = nullptr;
        platform::ui::RectTransform* rectTransform = nullptr;
        float time = 0.0f;
        float delay = 0.0f;
        float scaleFactor = 1.0f;
        glm::vec3 newPosition{0.0f};
        TransitionEvent startListener;
        TransitionEvent completeListener;
        platform::SceneObject* _obj = nullptr;
        std::string _transName;
        TransitionEvent _finalListener;
    };

    static platform::Routine Any(float startValue, float finishValue, float time,
                                 std::function<void(float value, float elapsed)> listener);
    static platform::Routine FadeIn(platform::ui::Image* img, float time);
    static platform::Routine FadeIn(platform::ui::CanvasGroup* canvas, float time);
    static platform::Routine FadeOut(platform::ui::Image* img, float time);
    static platform::Routine FadeOut(platform::ui::CanvasGroup* canvas, float time);
    static platform::Routine Scale(platform::SceneObject* transform, float scaleFactor, float time);
    static platform::Routine Scale(Properties props);
    static platform::Routine Move(platform::SceneObject* transform, glm::vec3 newPos, float time);
    static platform::Routine Move(Properties props);
    static platform::Routine MoveLocal(platform::SceneObject* transform, glm::vec3 newPos,
                                       float time);
    static platform::Routine MoveLocal(platform::SceneObject* transform, glm::vec3 newPos,
                                       float time, float delay);
    static platform::Routine MoveLocal(Properties props);
    static platform::Routine MoveRect(platform::ui::RectTransform* transform, glm::vec2 newPos,
                                      float time);
    static platform::Routine MoveRect(Properties props);
    static platform::Routine Rotate(platform::SceneObject* transform, glm::vec3 newRotation,
                                    float time);
    static platform::Routine RotateLocal(platform::SceneObject* transform, glm::vec3 newRotation,
                                         float time);
    static platform::Routine Blink(platform::ui::Image* img, float time);
    static platform::Routine Blink(platform::ui::CanvasGroup* canvasGroup, float time);
    static platform::Routine Shake(platform::SceneObject* transform, float time, float xRange,
                                   float yRange);
    static platform::Routine Pulse(platform::SceneObject* transform, float time, float xRange,
                                   float yRange);
    static platform::Routine Bounce(platform::SceneObject* transform, float deltaScale, float time,
                                    float damping);

    static bool CompareVectors(glm::vec3 a, glm::vec3 b);
    // Registers the record's listeners: the start listener as it is, the complete listener
    // behind a filter on `_transName` and `_obj` that runs it once and then unregisters both.
    static void PrepareListeners(Properties& props);

    // Whether two floats are approximately equal (relative 1e-6, or within 8 × the smallest
    // positive float).
    static bool Approximately(float a, float b);
    // Angles in degrees of a rotation, each in [0, 360), and the rotation of such angles
    // (z, then x, then y).
    static glm::vec3 EulerAngles(const glm::quat& q);
    static glm::quat FromEulerAngles(glm::vec3 degrees);

    // Drops every listener of both events (a fresh process's state).
    static void ClearListeners();
};
