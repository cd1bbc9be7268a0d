#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Random.h"

namespace platform::render {

// A CPU particle system drawn as glowing round points: bursts of sparks that fly out, fall and
// fade, as fireworks do. The simulation runs in the frame's update, headless too.
class ParticleSystem : public Component {
public:
    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        glm::vec4 color{1.0f};
        float size = 0.01f;
        float age = 0.0f;
        float lifetime = 1.0f;
    };

    // --- emission ---
    bool playOnStart = false;
    bool loop = false;
    // A loop fires a burst every burstInterval seconds while playing.
    float burstInterval = 0.8f;
    int burstCount = 120;
    // Burst centres scatter this far around the object.
    glm::vec3 burstSpread{0.0f};
    float startSpeedMin = 0.3f, startSpeedMax = 0.6f;
    float lifetimeMin = 0.9f, lifetimeMax = 1.6f;
    float sizeMin = 0.008f, sizeMax = 0.014f;
    // Each burst takes one of these colours (all when empty: white).
    std::vector<glm::vec4> palette;
    // --- motion ---
    glm::vec3 gravity{0.0f, -0.5f, 0.0f};
    // Fraction of speed lost per second.
    float drag = 1.2f;
    std::size_t maxParticles = 4000;
    // Scaled game time (false: unscaled).
    bool scaledTime = true;

    void Play();
    void Stop();  // no new bursts; the live ones fade out
    void Clear();
    // One burst of `count` particles at the object (plus spread).
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    const std::vector<Particle>& Particles() const { return particles_; }
    void SetSeed(std::uint64_t seed) { random_.Seed(seed); }

    // Advances the simulation; OnUpdate calls it with the frame's duration.
    void Simulate(float dt);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    std::vector<Particle> particles_;
    Random random_{0x5eed};
    bool playing_ = false;
    float untilBurst_ = 0.0f;
};

}  // namespace platform::render
