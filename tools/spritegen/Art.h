#pragma once

#include <string>

#include "content/ui/Raster.h"

namespace spritegen {

constexpr int kSize = 256;

// An avatar portrait for dictionary id `id` (1-based); the same id always gives the same face.
content::ui::Raster DrawAvatar(int id);
// A checker of the set `name` seen from above; unknown names get a colour of their own.
content::ui::Raster DrawChip(const std::string& name);

}  // namespace spritegen
