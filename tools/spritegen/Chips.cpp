#include "content/ui/CheckerArt.h"
#include "tools/spritegen/Art.h"

namespace spritegen {

// The same drawing as the 3D checker's texture, with the light and shadow of a picture.
content::ui::Raster DrawChip(const std::string& name) {
    return content::ui::DrawCheckerTop(name, kSize, true);
}

}  // namespace spritegen
