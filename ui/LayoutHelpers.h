#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Sprite.h"
#include "ui/KorviBehavior.h"

namespace platform::ui {
class Image;
class RectTransform;
}  // namespace platform::ui

// Shows its first child as large as fits inside its own rectangle, centred, keeping the child's
// proportions; again whenever its rectangle changes.
class UIContainer : public KorviBehavior {
public:
    platform::ui::Rect lastRect{-1.0f, -1.0f, -1.0f, -1.0f};
    void UpdateSize();

protected:
    void OnCreate() override { UpdateSize(); }
    void OnUpdate() override { UpdateSize(); }
};

// A marker without behaviour.
class UILayout : public platform::Component {};

// Hosts `uiElement`: whenever the area is enabled, the element is centred in it and the first
// text label below the area shows the area's name.
class UILayoutArea : public KorviBehavior {
public:
    platform::ObjectRef<platform::SceneObject> uiElement;

protected:
    void OnEnable() override;
};

// A width and height set in the scene, next to the object's layout rectangle.
class Size2D : public platform::Component {
public:
    float width = 0.0f;
    float height = 0.0f;
    platform::ObjectRef<platform::ui::RectTransform> rectTransform;

protected:
    void OnCreate() override;
};

// Scales its image to cover the interface ("GUI Layer", else the first canvas) at its first
// frame.
class ImageScaler : public KorviBehavior {
protected:
    void OnStart() override;
};

// A frame-counted sprite animation of the image on its object: each sprite stays for
// `spritePerFrame` rendered frames.
class ImageAnimation : public KorviBehavior {
public:
    std::vector<platform::ui::SpriteRef> sprites;
    std::int32_t spritePerFrame = 6;
    bool loop = true;
    bool playOnStart = false;
    bool destroyOnEnd = false;
    platform::Event<> onAnimationCompleted;
    bool isPlaying = false;
    std::int32_t index = 0;
    platform::ObjectRef<platform::ui::Image> image;
    std::int32_t frame = 0;

    void Play() { isPlaying = true; }
    void Pause() { isPlaying = false; }
    void Stop();
    // One frame of playing; false once a non-looping animation has ended.
    bool UpdateSprite();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void ShowSprite(std::size_t i);
};
