#pragma once

#include <memory>
#include <string>

#include "platform/render/Renderer.h"

namespace platform::render {

// The OpenGL 3.3 core renderer. Needs a current context; the window backend owns it.
class GlRenderer : public Renderer {
public:
    // Null, with the reason in `error`, when the context lacks what the renderer needs or a
    // shader fails to build.
    static std::shared_ptr<GlRenderer> Create(std::string* error);
    // Frees every GPU object while the context is still current; afterwards the renderer draws
    // nothing but still answers texture sizes, so late callers do no harm.
    virtual void Shutdown() = 0;
    // Waits until the GPU (or the software rasteriser's threads) has finished every command;
    // benchmarks use it to charge a frame its whole cost.
    virtual void WaitIdle() = 0;
    // Whether the last Render put a new picture into the back buffer. When it did not (nothing
    // changed), the window keeps showing the last one and there is nothing to swap.
    virtual bool Presented() const = 0;
    // The next Render puts its picture into the back buffer even if nothing changed (the window
    // was uncovered, resized, or the back buffer lost).
    virtual void ForcePresent() = 0;
    // Whether the window's back buffer still holds the last picture put into it when the next
    // frame starts (a pbuffer, or a swap that preserves it). Then a frame copies into it only
    // the pixels that changed instead of the whole picture. Off unless the window says so.
    virtual void SetBackBufferKept(bool kept) = 0;
    // The scale the last Render drew the 3D scene at (1 at the window's own size).
    virtual float SceneScale() const = 0;
    // Whether the last Render drew the 3D scene again (rather than only the interface, or
    // nothing).
    virtual bool SceneRedrawn() const = 0;
    // The share of the scene's pixels the last Render drew again: 1 for all of it, 0 when it
    // drew only the interface or nothing.
    virtual double SceneArea() const = 0;
    // On, every frame that shows something new draws the whole scene and puts the whole
    // picture into the window, as if nothing were kept between frames: for measuring.
    virtual void SetRedrawWhole(bool on) = 0;
    // The wall time of the last frame, until its picture was finished: with the Auto setting,
    // it decides the scale of the frames to come.
    virtual void ReportFrameTime(double ms) = 0;
};

}  // namespace platform::render
