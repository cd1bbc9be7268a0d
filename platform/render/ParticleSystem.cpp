/*
 * Spawns bursts of particles and moves them by a time step. On each update, OnUpdate passes a
 * scaled or unscaled duration to Simulate, which counts down to the next burst, calls Emit when it
 * is due, then moves and ages the particles and erases the expired ones. Stop only halts the
 * countdown; live particles keep moving.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace platform::render {

void ParticleSystem::Play() {
    playing_ = true;
    // Zero makes the next Simulate with a positive dt burst at once.
    untilBurst_ = 0.0f;
}

void ParticleSystem::Stop() {
    playing_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    const glm::vec3 centre =
        object().Position() + glm::vec3(random_.Range(-1.0f, 1.0f) * burstSpread.x,
                                        random_.Range(-1.0f, 1.0f) * burstSpread.y,
                                        random_.Range(-1.0f, 1.0f) * burstSpread.z);
    glm::vec4 color{1.0f};
    if (!palette.empty())
        color = palette[static_cast<std::size_t>(
            random_.Range(0, static_cast<std::int32_t>(palette.size())))];
    // One speed per burst with a little jitter gives the round shell of a firework.
    const float speed = random_.Range(startSpeedMin, startSpeedMax);
    // At maxParticles the rest of the burst is dropped; live particles are not evicted.
    for (int i = 0; i < count && particles_.size() < maxParticles; ++i) {
        // Uniform direction on the sphere.
        const float z = random_.Range(-1.0f, 1.0f);
        const float a = random_.Range(0.0f, glm::two_pi<float>());
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const glm::vec3 dir{r * std::cos(a), z, r * std::sin(a)};
        Particle p;
        p.position = centre;
        p.velocity = dir * speed * random_.Range(0.85f, 1.0f);
        p.color = color;
        p.size = random_.Range(sizeMin, sizeMax);
        p.lifetime = random_.Range(lifetimeMin, lifetimeMax);
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    if (playing_) {
        untilBurst_ -= dt;
        // At most one burst per call, and the overshoot carries over: 0.1 left, a dt of 0.3 and an
        // interval of 0.8 leave 0.6.
        if (untilBurst_ <= 0.0f) {
            Emit(burstCount);
            if (loop)
                untilBurst_ += burstInterval;
            else
                playing_ = false;
        }
    }
    // Exponential decay keeps drag independent of the step length: at 1.2, one second keeps about
    // 0.30 of the speed, however it is divided.
    const float keep = std::exp(-drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = p.velocity * keep + gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::OnStart() {
    if (playOnStart) Play();
}

void ParticleSystem::OnUpdate() {
    const Time& t = world().time();
    Simulate(scaledTime ? t.deltaTime : t.unscaledDeltaTime);
}

}  // namespace platform::render
