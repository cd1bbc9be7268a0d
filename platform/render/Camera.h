#pragma once

#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

// Header-only on purpose: picking and physics turn screen points into rays with it without
// linking the renderer (and SDL or OpenGL with it).
namespace platform::render {

// A half-line in world space; direction is unit length.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, -1.0f};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A perspective camera looking down its object's local −Z axis, +Y up (right-handed, OpenGL
// conventions). The object's scale is ignored.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.01f;
    float farClip = 100.0f;
    glm::vec4 backgroundColor{0.08f, 0.09f, 0.11f, 1.0f};
    // Layers (bit i = layer i) whose mesh renderers this camera draws.
    std::uint32_t cullingMask = 0xFFFFFFFFu;

    // World → camera space.
    glm::mat4 ViewMatrix() const {
        const SceneObject& o = object();
        const glm::mat4 pose =
            glm::translate(glm::mat4(1.0f), o.Position()) * glm::mat4_cast(o.Rotation());
        return glm::inverse(pose);
    }
    // Camera space → clip space for a surface of the given aspect ratio (width / height).
    glm::mat4 ProjectionMatrix(float aspect) const {
        return glm::perspective(glm::radians(fieldOfView), aspect > 0.0f ? aspect : 1.0f, nearClip,
                                farClip);
    }
    glm::mat4 ProjectionMatrix() const { return ProjectionMatrix(Aspect()); }
    float Aspect() const {
        const World& w = world();
        return w.screenHeight > 0 ? float(w.screenWidth) / float(w.screenHeight) : 1.0f;
    }

    // The ray from the camera through a screen point in pixels (origin top left, as the
    // pointer reports it) of a surface of `screenSize` pixels. It starts on the near plane.
    Ray ScreenPointToRay(glm::vec2 screenPoint, glm::vec2 screenSize) const {
        const float w = screenSize.x > 0.0f ? screenSize.x : 1.0f;
        const float h = screenSize.y > 0.0f ? screenSize.y : 1.0f;
        const glm::vec2 ndc{2.0f * screenPoint.x / w - 1.0f, 1.0f - 2.0f * screenPoint.y / h};
        const glm::mat4 inv = glm::inverse(ProjectionMatrix(w / h) * ViewMatrix());
        glm::vec4 nearPoint = inv * glm::vec4(ndc, -1.0f, 1.0f);
        glm::vec4 farPoint = inv * glm::vec4(ndc, 1.0f, 1.0f);
        nearPoint /= nearPoint.w;
        farPoint /= farPoint.w;
        Ray ray;
        ray.origin = glm::vec3(nearPoint);
        ray.direction = glm::normalize(glm::vec3(farPoint - nearPoint));
        return ray;
    }
    // The same on the world's current surface (World::screenWidth × screenHeight).
    Ray ScreenPointToRay(glm::vec2 screenPoint) const {
        const World& w = world();
        return ScreenPointToRay(screenPoint,
                                glm::vec2(float(w.screenWidth), float(w.screenHeight)));
    }
    // World point → screen pixels (origin top left); z is the distance along the view axis
    // (negative behind the camera).
    glm::vec3 WorldToScreenPoint(const glm::vec3& point) const {
        const World& w = world();
        const glm::vec4 view = ViewMatrix() * glm::vec4(point, 1.0f);
        glm::vec4 clip = ProjectionMatrix() * view;
        if (clip.w == 0.0f) clip.w = 1e-6f;
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        return {(ndc.x + 1.0f) * 0.5f * float(w.screenWidth),
                (1.0f - ndc.y) * 0.5f * float(w.screenHeight), -view.z};
    }

    // The camera the game looks through: the first enabled camera on an active object tagged
    // "MainCamera", else the first enabled camera on an active object; null when there is none.
    static Camera* Main(const World& world) {
        Camera* first = nullptr;
        for (Camera* c : world.FindComponents<Camera>()) {
            if (!c->IsActiveAndEnabled()) continue;
            if (c->object().tag() == "MainCamera") return c;
            if (!first) first = c;
        }
        return first;
    }
};

// "Pointer height / screen height" with the origin at the bottom of the screen, for a pointer
// position in pixels with the origin at the top (as Input reports it): 0 at the bottom edge,
// 1 at the top.
inline float PointerHeightFraction(glm::vec2 pointer, int screenHeight) {
    return screenHeight > 0 ? (float(screenHeight) - pointer.y) / float(screenHeight) : 0.0f;
}

}  // namespace platform::render
