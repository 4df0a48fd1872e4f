// The library's own bitmap resources, by number.
#pragma once

#include <cstdint>

#include "forms/bitmap_resources.h"

namespace ardemix {

// The face of the add-in's menu entry: 15 x 13 pixels in the 16 colours of the standard palette.
inline constexpr std::int32_t kMenuFaceBitmap = 101;

const forms::BitmapResources& libraryResources();

}  // namespace ardemix
