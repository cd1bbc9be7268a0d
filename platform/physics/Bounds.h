/*
 * Stores a box as centre and full size and derives its corners on demand, so growing it goes
 * through min and max and back: a box from 0 to 2 that takes in 5 becomes centre 2.5, size 5.
 */
#pragma once

#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace platform::physics {

// An axis-aligned box in world space.
struct Bounds {
    // A default box is the single point at the origin, and Encapsulate keeps that point inside.
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};

    static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) {
        return Bounds{(min + max) * 0.5f, max - min};
    }
    glm::vec3 extents() const { return size * 0.5f; }
    glm::vec3 min() const { return center - extents(); }
    glm::vec3 max() const { return center + extents(); }

    void Encapsulate(const glm::vec3& point) {
        *this = FromMinMax(glm::min(min(), point), glm::max(max(), point));
    }
    void Encapsulate(const Bounds& other) {
        *this = FromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
    }
    bool Contains(const glm::vec3& point) const {
        return glm::all(glm::greaterThanEqual(point, min())) &&
               glm::all(glm::lessThanEqual(point, max()));
    }
};

}  // namespace platform::physics
