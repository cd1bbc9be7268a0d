/*
 * Builds key-framed clips and applies them to a tree of scene objects at a given time. The builder
 * methods check their keys, split them into parallel arrays of times and values in a new track,
 * and return the clip for chaining. Sampling clamps the time, finds each track's target by path,
 * locates the keys around that time and writes the blended value to the transform or hands it to
 * the setter. Moments are only stored here, in time order; sampling does not raise them.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/SceneObject.h"

namespace platform::animation {

namespace {

// Index of the key at or before `time` and the fraction towards the next one.
std::pair<std::size_t, float> Locate(const std::vector<float>& times, float time,
                                     Interpolation interpolation) {
    // Times at or beyond an end key give that key with fraction 0, so past these two lines the
    // search has a key on both sides.
    if (times.size() == 1 || time <= times.front()) return {0, 0.0f};
    if (time >= times.back()) return {times.size() - 1, 0.0f};
    // The first key strictly later than the time. With keys at 0, 1 and 3 and a time of 1.5, next
    // is index 2, i is 1 and f is 0.5 / 2 = 0.25, which Smooth turns into 0.15625.
    const auto next = std::upper_bound(times.begin(), times.end(), time);
    const std::size_t i = static_cast<std::size_t>(next - times.begin()) - 1;
    const float span = times[i + 1] - times[i];
    float f = span > 0.0f ? (time - times[i]) / span : 0.0f;
    if (interpolation == Interpolation::Step) f = 0.0f;
    if (interpolation == Interpolation::Smooth) f = f * f * (3.0f - 2.0f * f);
    return {i, f};
}

template <typename T>
void CheckKeys(const std::vector<Keyframe<T>>& keys, const std::string& clip) {
    // Locate and Sample index the last key without asking, so a track must have at least one.
    // Equal times pass the check below and make the value jump at that moment.
    if (keys.empty()) throw std::invalid_argument("a track of clip '" + clip + "' has no keys");
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (keys[i].time < keys[i - 1].time) {
            throw std::invalid_argument("keys of clip '" + clip + "' are not in time order");
        }
    }
}

}  // namespace

SceneObject* FindPath(SceneObject& root, const std::string& path) {
    SceneObject* o = &root;
    std::size_t start = 0;
    // For "Mesh/Glow" the first pass looks up "Mesh" and sets start to 5, the second looks up
    // "Glow" and sets it to 10, past the end. A missing child ends the walk with null.
    while (o && start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        o = o->FindChild(path.substr(start, end - start));
        start = end + 1;
    }
    return o;
}

// A negative length becomes 0, which keeps the clamp ranges in Event and Sample in order.
AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : name_(std::move(name)), length_(std::max(length, 0.0f)), loop_(loop) {}

AnimationClip::Track& AnimationClip::NewTrack(std::string path, Property property,
                                              Interpolation interpolation) {
    // The returned reference is good only until the next track is added, so the builders fill it
    // at once.
    tracks_.push_back(Track{std::move(path), property, interpolation, {}, {}, {}, {}, {}});
    return tracks_.back();
}

AnimationClip& AnimationClip::Position(std::string path, std::vector<Keyframe<glm::vec3>> keys,
                                       Interpolation interpolation) {
    // Checked before the track is created, so a throw leaves no half-built track in the clip.
    CheckKeys(keys, name_);
    Track& t = NewTrack(std::move(path), Property::Position, interpolation);
    for (auto& k : keys) {
        t.times.push_back(k.time);
        t.vectors.push_back(k.value);
    }
    return *this;
}

AnimationClip& AnimationClip::Rotation(std::string path, std::vector<Keyframe<glm::quat>> keys,
                                       Interpolation interpolation) {
    CheckKeys(keys, name_);
    Track& t = NewTrack(std::move(path), Property::Rotation, interpolation);
    for (auto& k : keys) {
        t.times.push_back(k.time);
        t.rotations.push_back(k.value);
    }
    return *this;
}

AnimationClip& AnimationClip::Scale(std::string path, std::vector<Keyframe<glm::vec3>> keys,
                                    Interpolation interpolation) {
    CheckKeys(keys, name_);
    Track& t = NewTrack(std::move(path), Property::Scale, interpolation);
    for (auto& k : keys) {
        t.times.push_back(k.time);
        t.vectors.push_back(k.value);
    }
    return *this;
}

AnimationClip& AnimationClip::Float(std::string path, FloatSetter setter,
                                    std::vector<Keyframe<float>> keys,
                                    Interpolation interpolation) {
    CheckKeys(keys, name_);
    Track& t = NewTrack(std::move(path), Property::Float, interpolation);
    for (auto& k : keys) {
        t.times.push_back(k.time);
        t.floats.push_back(k.value);
    }
    t.setter = std::move(setter);
    return *this;
}

AnimationClip& AnimationClip::Frames(std::string path, FrameSetter setter, int frameCount,
                                     float frameDuration) {
    std::vector<Keyframe<float>> keys;
    // At least one key is made, since an empty track is refused. Four frames of 0.1 start at 0,
    // 0.1, 0.2 and 0.3; the last holds to the clip's end.
    for (int i = 0; i < std::max(frameCount, 1); ++i)
        keys.push_back({float(i) * frameDuration, float(i)});
    return Float(
        std::move(path),
        [setter = std::move(setter)](SceneObject& o, float v) {
            setter(o, static_cast<int>(std::lround(v)));
        },
        std::move(keys), Interpolation::Step);
}

AnimationClip& AnimationClip::Event(
    float time, std::string function, std::string parameter,
    std::function<void(Animator&, const AnimationEvent&)> callback) {
    AnimationEvent e{std::clamp(time, 0.0f, length_), std::move(function), std::move(parameter),
                     std::move(callback)};
    // Inserting after moments of equal time lets them fire in the order they were added.
    auto at = std::upper_bound(events_.begin(), events_.end(), e.time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    events_.insert(at, std::move(e));
    return *this;
}

void AnimationClip::Sample(SceneObject& root, float time) const {
    time = std::clamp(time, 0.0f, length_);
    for (const Track& t : tracks_) {
        // Looked up anew on each call, so a child that appears later is picked up.
        SceneObject* target = FindPath(root, t.path);
        if (!target) continue;
        const auto [i, f] = Locate(t.times, time, t.interpolation);
        // At the last key j equals i, and the blend gives that key's own value.
        const std::size_t j = std::min(i + 1, t.times.size() - 1);
        switch (t.property) {
            case Property::Position:
                target->transform.localPosition = glm::mix(t.vectors[i], t.vectors[j], f);
                break;
            case Property::Scale:
                target->transform.localScale = glm::mix(t.vectors[i], t.vectors[j], f);
                break;
            case Property::Rotation:
                target->transform.localRotation = glm::slerp(t.rotations[i], t.rotations[j], f);
                break;
            case Property::Float:
                if (t.setter) t.setter(*target, t.floats[i] + (t.floats[j] - t.floats[i]) * f);
                break;
        }
    }
}

}  // namespace platform::animation
