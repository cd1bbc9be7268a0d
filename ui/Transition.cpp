/*
 * Animates scene objects, images and canvas groups with coroutines that read the game clock, set a
 * value and wait timeStep between steps. The finite transitions hand closures to Finite: begin
 * records the start value, apply sets the values between, and finish sets the exact end before
 * completedEvent is raised. The Properties overloads register their listeners through
 * PrepareListeners and then run the plain version. The effects at the end keep their own loops.
 * Both event lists are static and shared between transitions, so listeners tell them apart by name
 * and object.
 */
#include "ui/Transition.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Scheduler.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using platform::ObjectRef;
using platform::Routine;
using platform::SceneObject;
using platform::ui::CanvasGroup;
using platform::ui::Image;
using platform::ui::RectTransform;

// Progress is measured on the clock, so another value changes how smooth a transition looks and
// hardly its length.
float Transition::timeStep = 0.01f;
TransitionEventList Transition::startEvent;
TransitionEventList Transition::completedEvent;

// ---------------------------------------------------------------------------------------------
// Listeners

TransitionEvent::TransitionEvent(const void* target, std::string key, Fn fn,
                                 const platform::Object* alive)
    : target_(target), key_(std::move(key)), fn_(std::move(fn)) {
    if (alive) {
        checksLife_ = true;
        life_ = alive->Life();
    }
}

void TransitionEvent::operator()(const std::string& transitionName, SceneObject* obj) const {
    if (!fn_) return;
    // The owner may be gone before its transition ends; the function, which may use the owner, is
    // then not called.
    if (checksLife_ && !(life_ && life_->alive)) return;
    fn_(transitionName, obj);
}

void TransitionEventList::Add(const TransitionEvent& listener) {
    if (listener) listeners_.push_back(listener);
}

// Removes one entry, the latest that matches: of A, B, A, removing A leaves A, B.
bool TransitionEventList::Remove(const TransitionEvent& listener) {
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
        if (it->SameAs(listener)) {
            listeners_.erase(std::next(it).base());
            return true;
        }
    }
    return false;
}

void TransitionEventList::Raise(const std::string& transitionName, SceneObject* obj) const {
    if (listeners_.empty()) return;
    // Listeners may change the list while they run, as the filter of PrepareListeners does when it
    // removes itself; looping over a copy keeps the iteration valid. One removed during this call
    // can still be called in it.
    const std::vector<TransitionEvent> snapshot = listeners_;
    for (const TransitionEvent& l : snapshot)
        l(transitionName, obj);
}

void Transition::ClearListeners() {
    startEvent.Clear();
    completedEvent.Clear();
}

// ---------------------------------------------------------------------------------------------
// Helpers

namespace {

// co_await Clock{}: the game clock of the scheduler running this routine, without waiting.
struct Clock {
    const platform::Scheduler* scheduler = nullptr;
    // Not being ready makes co_await call await_suspend, which receives the handle and through it
    // the scheduler; the false returned there resumes the routine at once.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) noexcept {
        scheduler = h.promise().scheduler;
        return false;
    }
    double await_resume() const noexcept { return scheduler ? scheduler->time().time : 0.0; }
};

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

template <typename T>
T Lerp(const T& a, const T& b, float t) {
    // t is not clamped here. At t = 1 rounding can leave the result a hair off b, which is why
    // Finite ends with an exact finish and Reached allows a tolerance.
    return a + (b - a) * t;
}

bool Reached(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

bool Alive(const ObjectRef<platform::Object>& ref) {
    return ref.Get() && !ref->IsDestroying();
}

// The common frame of the finite transitions.
Routine Finite(ObjectRef<platform::Object> target, ObjectRef<SceneObject> obj, float time,
               bool strict, std::function<void()> begin, std::function<void(float)> apply,
               std::function<void()> finish, std::string name) {
    // A target gone before the start ends the routine without begin, finish or completedEvent.
    if (!Alive(target)) co_return;
    double realTime = co_await Clock{};
    begin();
    float elapsed = 0.0f;
    // A time of 0 or less skips the loop and goes straight to finish. With strict, apply stops
    // short of elapsed == time; otherwise that last value is applied too.
    while (Alive(target) && time > 0.0f && (strict ? elapsed < time : elapsed <= time)) {
        apply(Clamp01(elapsed / time));
        // The clock is read before the wait, so apply runs one step behind: with time 0.15 and
        // waits of exactly 0.01, the first values of t are 0, 0 and 1/15.
        const double now = co_await Clock{};
        elapsed += static_cast<float>(now - realTime);
        realTime = now;
        co_await platform::Wait{Transition::timeStep};
        // The clock moved while waiting: the next step measures from the reading above.
    }
    // The target may have been destroyed during the last wait, and finish uses it.
    if (!Alive(target)) co_return;
    finish();
    Transition::completedEvent.Raise(name, obj.Get());
}

}  // namespace

// The tolerance is a millionth of the larger magnitude: 100 and 100.00005 are equal, 0 and
// 0.000001 are not. The tiny floor keeps 0 equal to 0 under the strict comparison.
bool Transition::Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                                       std::numeric_limits<float>::denorm_min() * 8.0f);
}

bool Transition::CompareVectors(glm::vec3 a, glm::vec3 b) {
    return Approximately(a.x, b.x) && Approximately(a.y, b.y) && Approximately(a.z, b.z);
}

// Returns degrees in [0, 360) that describe the same rotation, though not always with the numbers
// FromEulerAngles was given: 120 about x comes back as about 60, 180, 180.
glm::vec3 Transition::EulerAngles(const glm::quat& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Rotation = Ry * Rx * Rz; m[column][row].
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    // Near x = 90 or -90 degrees, y and z turn about the same axis and cannot be separated, so z
    // is set to 0 and y takes the whole turn.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float radians) {
        float d = std::fmod(glm::degrees(radians), 360.0f);
        // -90 becomes 270. A tiny negative such as -0.000001 rounds to 360 when 360 is added, so
        // the next line brings it back to 0.
        if (d < 0.0f) d += 360.0f;
        if (d >= 360.0f) d -= 360.0f;
        return d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

glm::quat Transition::FromEulerAngles(glm::vec3 d) {
    const glm::vec3 r = glm::radians(d);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost turn acts first: z, then x, then y. EulerAngles takes the matrix apart on this
    // same order, so both must change together.
    return qy * qx * qz;
}

// ---------------------------------------------------------------------------------------------
// Listeners of a Properties record

namespace {

struct Filter {
    std::string name;
    ObjectRef<SceneObject> obj;
    TransitionEvent complete;
    TransitionEvent start;
};

const char* const kFilterKey = "PrepareListeners";

}  // namespace

// _obj and _transName have to be set before the call, because the filter copies them here.
void Transition::PrepareListeners(Properties& props) {
    if (props.startListener) startEvent.Add(props.startListener);
    if (!props.completeListener) return;
    auto filter = std::make_shared<Filter>(
        Filter{props._transName, props._obj, props.completeListener, props.startListener});
    // The address names this one filter among the listeners that share kFilterKey; the closure
    // owns the shared pointer, so the address is not reused while the filter is registered.
    const void* identity = filter.get();
    props._finalListener = TransitionEvent(
        identity, kFilterKey, [filter, identity](const std::string& name, SceneObject* obj) {
            // completedEvent reports other transitions as well, so a different name or object is
            // passed over.
            if (name != filter->name || !obj || filter->obj.Get() != obj) return;
            filter->complete(name, obj);
            if (filter->start) startEvent.Remove(filter->start);
            // The filter works once and then removes itself. The function is left empty because
            // std::function objects cannot be compared; identity and key do the matching.
            completedEvent.Remove(TransitionEvent(identity, kFilterKey, {}));
        });
    completedEvent.Add(props._finalListener);
}

// ---------------------------------------------------------------------------------------------
// Finite transitions

Routine Transition::Any(float startValue, float finishValue, float time,
                        std::function<void(float, float)> listener) {
    // Feeds listener values from startValue to finishValue with the elapsed time. The end is found
    // by value, not by time: equal values give a single call, and a time of 0 gives one call with
    // the start and one with the finish.
    float value = startValue;
    double realTime = co_await Clock{};
    float elapsed = 0.0f;
    while (true) {
        if (Approximately(value, finishValue)) {
            if (listener) listener(value, elapsed);
            co_return;
        }
        if (listener) listener(value, elapsed);
        value = Lerp(startValue, finishValue, time > 0.0f ? Clamp01(elapsed / time) : 1.0f);
        const double now = co_await Clock{};
        elapsed += static_cast<float>(now - realTime);
        realTime = now;
        co_await platform::Wait{timeStep};
    }
}

namespace {

// Fades alpha alone and returns an empty routine for a null image. begin and apply are separate
// closures, so the start colour lives in shared storage.
Routine FadeImage(Image* img, float time, float alpha, const char* name) {
    if (!img) return Routine();
    auto c0 = std::make_shared<glm::vec4>();
    return Finite(
        ObjectRef<platform::Object>(img), ObjectRef<SceneObject>(&img->object()), time, true,
        [img, c0] { *c0 = img->color; },
        [img, c0, alpha](float t) {
            // Writes the whole colour, so a change of red, green or blue made elsewhere during the
            // fade is overwritten at the next step.
            img->color = Lerp(*c0, glm::vec4(c0->r, c0->g, c0->b, alpha), t);
        },
        [img, alpha] { img->color.a = alpha; }, name);
}

// The closures can use the raw pointer because Finite checks that the group is alive before it
// calls them.
Routine FadeGroup(CanvasGroup* g, float time, float alpha, const char* name) {
    if (!g) return Routine();
    auto a0 = std::make_shared<float>();
    return Finite(
        ObjectRef<platform::Object>(g), ObjectRef<SceneObject>(&g->object()), time, true,
        [g, a0] { *a0 = g->alpha; }, [g, a0, alpha](float t) { g->alpha = Lerp(*a0, alpha, t); },
        [g, alpha] { g->alpha = alpha; }, name);
}

}  // namespace

Routine Transition::FadeIn(Image* img, float time) {
    return FadeImage(img, time, 1.0f, "FadeIn");
}
Routine Transition::FadeIn(CanvasGroup* canvas, float time) {
    return FadeGroup(canvas, time, 1.0f, "FadeIn");
}
Routine Transition::FadeOut(Image* img, float time) {
    return FadeImage(img, time, 0.0f, "FadeOut");
}
Routine Transition::FadeOut(CanvasGroup* canvas, float time) {
    return FadeGroup(canvas, time, 0.0f, "FadeOut");
}

Routine Transition::Scale(SceneObject* transform, float scaleFactor, float time) {
    if (!transform) return Routine();
    auto s0 = std::make_shared<float>();
    return Finite(
        ObjectRef<platform::Object>(transform), transform, time, false,
        [transform, s0] { *s0 = transform->transform.localScale.x; },
        [transform, s0, scaleFactor](float t) {
            transform->transform.localScale = glm::vec3(Lerp(*s0, scaleFactor, t));
        },
        [transform, scaleFactor] { transform->transform.localScale = glm::vec3(scaleFactor); },
        "Scale");
}

Routine Transition::Scale(Properties props) {
    props._obj = props.transform;
    // Must equal the name the plain version gives to Finite, or the filter would not match and
    // completeListener would not run.
    props._transName = "Scale";
    PrepareListeners(props);
    return Scale(props.transform, props.scaleFactor, props.time);
}

Routine Transition::Move(SceneObject* transform, glm::vec3 newPos, float time) {
    if (!transform) return Routine();
    auto p0 = std::make_shared<glm::vec3>();
    return Finite(
        ObjectRef<platform::Object>(transform), transform, time, false,
        [transform, p0] { *p0 = transform->Position(); },
        [transform, p0, newPos](float t) { transform->SetPosition(Lerp(*p0, newPos, t)); },
        [transform, newPos] { transform->SetPosition(newPos); }, "Move");
}

Routine Transition::Move(Properties props) {
    props._obj = props.transform;
    props._transName = "Move";
    PrepareListeners(props);
    return Move(props.transform, props.newPosition, props.time);
}

Routine Transition::MoveLocal(SceneObject* transform, glm::vec3 newPos, float time) {
    if (!transform) return Routine();
    auto p0 = std::make_shared<glm::vec3>();
    ObjectRef<SceneObject> ref(transform);
    return Finite(
        ObjectRef<platform::Object>(transform), transform, time, false,
        [transform, p0, ref] {
            // Raised before the start position is read, so a start listener can still place the
            // object where the move should begin.
            startEvent.Raise("MoveLocal", ref.Get());
            *p0 = transform->transform.localPosition;
        },
        [transform, p0, newPos](float t) {
            transform->transform.localPosition = Lerp(*p0, newPos, t);
        },
        [transform, newPos] { transform->transform.localPosition = newPos; }, "MoveLocal");
}

// The object is held by reference across the delay; if it was destroyed meanwhile, the move does
// not start and raises nothing.
Routine Transition::MoveLocal(SceneObject* transform, glm::vec3 newPos, float time, float delay) {
    ObjectRef<SceneObject> ref(transform);
    co_await platform::Wait{delay};
    if (!ref || ref->IsDestroying()) co_return;
    co_await MoveLocal(ref.Get(), newPos, time);
}

Routine Transition::MoveLocal(Properties props) {
    props._obj = props.transform;
    props._transName = "MoveLocal";
    PrepareListeners(props);
    return MoveLocal(props.transform, props.newPosition, props.time, props.delay);
}

Routine Transition::MoveRect(RectTransform* rt, glm::vec2 newPos, float time) {
    if (!rt) return Routine();
    auto p0 = std::make_shared<glm::vec2>();
    return Finite(
        ObjectRef<platform::Object>(rt), ObjectRef<SceneObject>(&rt->object()), time, false,
        [rt, p0] { *p0 = rt->anchoredPosition(); },
        [rt, p0, newPos](float t) { rt->SetAnchoredPosition(Lerp(*p0, newPos, t)); },
        [rt, newPos] { rt->SetAnchoredPosition(newPos); }, "MoveRect");
}

Routine Transition::MoveRect(Properties props) {
    // Finite reports the scene object that holds the rect, so the filter has to store that object.
    props._obj = props.rectTransform ? &props.rectTransform->object() : nullptr;
    props._transName = "MoveRect";
    PrepareListeners(props);
    return MoveRect(props.rectTransform, glm::vec2(props.newPosition), props.time);
}

namespace {

Routine RotateImpl(SceneObject* transform, glm::vec3 newRotation, float time, bool local,
                   const char* name) {
    if (!transform) return Routine();
    struct State {
        glm::vec3 r0, r1;
    };
    auto s = std::make_shared<State>();
    auto get = [transform, local] {
        return local ? transform->transform.localRotation : transform->Rotation();
    };
    auto set = [transform, local](const glm::quat& q) {
        if (local) {
            transform->transform.localRotation = q;
        } else {
            transform->SetRotation(q);
        }
    };
    return Finite(
        ObjectRef<platform::Object>(transform), transform, time, false,
        [s, get, set, newRotation] {
            // Measures the target by applying it and reading it back, then restores the old
            // rotation; no wait lies between, so other routines do not see the trial rotation.
            const glm::quat before = get();
            s->r0 = Transition::EulerAngles(before);
            // The target as the rotation reports it back, each angle in [0, 360).
            set(Transition::FromEulerAngles(newRotation));
            // The angles are interpolated one by one without seeking the shorter way: z from 350
            // to 10 passes through 180, and a z of -90 reads back as 270.
            s->r1 = Transition::EulerAngles(get());
            set(before);
        },
        [s, set](float t) { set(Transition::FromEulerAngles(Lerp(s->r0, s->r1, t))); },
        [s, set] { set(Transition::FromEulerAngles(s->r1)); }, name);
}

}  // namespace

Routine Transition::Rotate(SceneObject* transform, glm::vec3 newRotation, float time) {
    return RotateImpl(transform, newRotation, time, false, "Rotate");
}
Routine Transition::RotateLocal(SceneObject* transform, glm::vec3 newRotation, float time) {
    return RotateImpl(transform, newRotation, time, true, "RotateLocal");
}

// ---------------------------------------------------------------------------------------------
// Endless effects

Routine Transition::Blink(Image* img, float time) {
    ObjectRef<Image> ref(img);
    if (!ref) co_return;
    glm::vec4 c0 = img->color;
    // Full alpha fades out first, another value fades in first: 0.4 goes to 1, then 0, then 1.
    glm::vec4 target(c0.r, c0.g, c0.b, c0.a == 1.0f ? 0.0f : 1.0f);
    double realTime = co_await Clock{};
    float elapsed = 0.0f;
    // Runs until the image is destroyed or the routine is stopped; completedEvent is not raised,
    // and the colour stays as the last step left it.
    while (ref && !ref->IsDestroying()) {
        Image* image = ref.Get();
        image->color = Lerp(c0, target, time > 0.0f ? Clamp01(elapsed / time) : 1.0f);
        const glm::vec4 d = image->color - target;
        if (glm::dot(d, d) < 1e-10f) {
            c0 = image->color;
            target.a = Approximately(image->color.a, 1.0f) ? 0.0f : 1.0f;
            elapsed = 0.0f;
        }
        const double now = co_await Clock{};
        elapsed += static_cast<float>(now - realTime);
        realTime = now;
        co_await platform::Wait{timeStep};
    }
}

Routine Transition::Blink(CanvasGroup* canvasGroup, float time) {
    ObjectRef<CanvasGroup> ref(canvasGroup);
    if (!ref) co_return;
    float a0 = canvasGroup->alpha;
    float target = a0 == 1.0f ? 0.0f : 1.0f;
    double realTime = co_await Clock{};
    float elapsed = 0.0f;
    while (ref && !ref->IsDestroying()) {
        CanvasGroup* g = ref.Get();
        g->alpha = Lerp(a0, target, time > 0.0f ? Clamp01(elapsed / time) : 1.0f);
        // Between 0 and 1 the last Lerp lands on the target exactly, so == is enough here.
        if (g->alpha == target) {
            a0 = g->alpha;
            target = Approximately(g->alpha, 1.0f) ? 0.0f : 1.0f;
            elapsed = 0.0f;
        }
        const double now = co_await Clock{};
        elapsed += static_cast<float>(now - realTime);
        realTime = now;
        co_await platform::Wait{timeStep};
    }
}

namespace {

// The swing of Shake (world position) and Pulse (local scale).
Routine Oscillate(SceneObject* transform, float time, float xRange, float yRange, bool scale) {
    ObjectRef<SceneObject> ref(transform);
    if (!ref) co_return;
    // These capture locals by reference; the locals live in the coroutine's frame and stay valid
    // across waits.
    auto get = [&]() { return scale ? ref->transform.localScale : ref->Position(); };
    auto set = [&](const glm::vec3& v) {
        if (scale) {
            ref->transform.localScale = v;
        } else {
            ref->SetPosition(v);
        }
    };
    glm::vec3 base = get();
    // The first leg covers half the range, later ones all of it. From x = 0 with xRange 10 the
    // value goes to 5, -5, 5 and so on, d giving the direction of the next leg.
    glm::vec3 target(base.x + xRange / 2.0f, base.y + yRange / 2.0f, base.z);
    float d = -1.0f;
    double realTime = co_await Clock{};
    float elapsed = 0.0f;
    while (ref && !ref->IsDestroying()) {
        const glm::vec3 value = Lerp(base, target, time > 0.0f ? Clamp01(elapsed / time) : 1.0f);
        set(value);
        if (Reached(value, target)) {
            base = value;
            target = glm::vec3(value.x + xRange * d, value.y + yRange * d, value.z);
            d = d <= 0.0f ? 1.0f : -1.0f;
            elapsed = 0.0f;
        }
        const double now = co_await Clock{};
        elapsed += static_cast<float>(now - realTime);
        realTime = now;
        co_await platform::Wait{Transition::timeStep};
    }
}

}  // namespace

// Swings about the position found at the start; stopping the routine does not put the object back.
Routine Transition::Shake(SceneObject* transform, float time, float xRange, float yRange) {
    return Oscillate(transform, time, xRange, yRange, false);
}

Routine Transition::Pulse(SceneObject* transform, float time, float xRange, float yRange) {
    return Oscillate(transform, time, xRange, yRange, true);
}

Routine Transition::Bounce(SceneObject* transform, float deltaScale, float time, float damping) {
    ObjectRef<SceneObject> ref(transform);
    if (!ref) co_return;
    const glm::vec3 defScale = transform->transform.localScale;
    glm::vec3 start = defScale;
    glm::vec3 target(start.x + deltaScale, start.y + deltaScale, start.z);
    int iterations = 0;
    double realTime = co_await Clock{};
    float elapsed = 0.0f;
    // Ends once the swing has shrunk to 0.005 or less, so damping has to be above 0; a deltaScale
    // that small from the start gives no bounce.
    while (ref && !ref->IsDestroying() && deltaScale > 0.005f) {
        glm::vec3& scale = ref->transform.localScale;
        scale = Lerp(start, target, time > 0.0f ? Clamp01(elapsed / time) : 1.0f);
        if (Reached(scale, target)) {
            // An odd count means the default scale was reached, and the next peak shrinks. With
            // scale 1, deltaScale 0.1 and damping 0.5 the peaks are 1.1, 1.05, 1.025, 1.0125 and
            // 1.00625, each followed by 1.
            if (iterations % 2 != 0) {
                deltaScale *= 1.0f - damping;
                start = target;
                target = glm::vec3(defScale.x + deltaScale, defScale.y + deltaScale, defScale.z);
            } else {
                start = target;
                target = defScale;
            }
            ++iterations;
            elapsed = 0.0f;
        }
        const double now = co_await Clock{};
        elapsed += static_cast<float>(now - realTime);
        realTime = now;
        co_await platform::Wait{timeStep};
    }
    // Clears what rounding left over; a routine stopped early does not get here and keeps its
    // current scale.
    if (ref && !ref->IsDestroying()) ref->transform.localScale = defScale;
}
