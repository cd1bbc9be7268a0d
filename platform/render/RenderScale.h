#pragma once

namespace platform::render {

// How much of the window's resolution the 3D scene is drawn at, before the upscale to the
// window; the interface is always drawn at the window's own size. Auto follows the frame cost.
enum class RenderScale { Auto, Percent100, Percent75, Percent50 };

// The scale of a fixed setting (1, 0.75, 0.5); 0 for Auto.
float FixedScale(RenderScale setting);

}  // namespace platform::render
