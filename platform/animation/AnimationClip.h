#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace platform {
class SceneObject;
}

namespace platform::animation {

class Animator;

enum class Interpolation {
    Linear,
    Step,    // holds each key's value until the next key (frame-by-frame animation)
    Smooth,  // eases in and out of every key
};

template <typename T>
struct Keyframe {
    float time;
    T value;
};

// A marked moment of a clip: when playback reaches `time`, the animator raises its eventReached
// with it and calls `callback`, if any.
struct AnimationEvent {
    float time = 0.0f;
    std::string function;
    std::string parameter;
    std::function<void(Animator&, const AnimationEvent&)> callback;
};

// Motion defined in code: key-framed tracks on the local transform of the animator's object or
// of a descendant (found by a path of child names, "Mesh/Glow"; empty for the object itself),
// float tracks handed to a setter, and marked moments. Immutable once built; many animators share
// one clip.
class AnimationClip {
public:
    using FloatSetter = std::function<void(SceneObject& target, float value)>;
    using FrameSetter = std::function<void(SceneObject& target, int frame)>;

    AnimationClip(std::string name, float length, bool loop = false);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }

    AnimationClip& Position(std::string path, std::vector<Keyframe<glm::vec3>> keys,
                            Interpolation interpolation = Interpolation::Linear);
    AnimationClip& Rotation(std::string path, std::vector<Keyframe<glm::quat>> keys,
                            Interpolation interpolation = Interpolation::Linear);
    AnimationClip& Scale(std::string path, std::vector<Keyframe<glm::vec3>> keys,
                         Interpolation interpolation = Interpolation::Linear);
    AnimationClip& Float(std::string path, FloatSetter setter, std::vector<Keyframe<float>> keys,
                         Interpolation interpolation = Interpolation::Linear);
    // Frame-by-frame: frame i from i × frameDuration on, handed to the setter.
    AnimationClip& Frames(std::string path, FrameSetter setter, int frameCount,
                          float frameDuration);
    AnimationClip& Event(float time, std::string function, std::string parameter = {},
                         std::function<void(Animator&, const AnimationEvent&)> callback = {});

    const std::vector<AnimationEvent>& events() const { return events_; }

    // Applies every track at `time` (clamped to the clip) to `root` and its descendants. Tracks
    // whose path names no object are skipped.
    void Sample(SceneObject& root, float time) const;

private:
    enum class Property { Position, Rotation, Scale, Float };
    struct Track {
        std::string path;
        Property property;
        Interpolation interpolation;
        std::vector<float> times;
        std::vector<glm::vec3> vectors;
        std::vector<glm::quat> rotations;
        std::vector<float> floats;
        FloatSetter setter;
    };
    Track& NewTrack(std::string path, Property property, Interpolation interpolation);

    std::string name_;
    float length_;
    bool loop_;
    std::vector<Track> tracks_;
    std::vector<AnimationEvent> events_;  // by time
};

// The descendant of `root` at a path of child names separated by '/'; root for an empty path.
SceneObject* FindPath(SceneObject& root, const std::string& path);

}  // namespace platform::animation
