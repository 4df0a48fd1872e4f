// The picture of the panel's button Command1, a bitmap resource of the library: 15 x 13 pixels
// in the 16 colours of the standard palette, its background in the button's mask colour.
#pragma once

#include <cstdint>

#include "forms/picture.h"

namespace ardemix {

inline constexpr std::int32_t kCommand1Bitmap = 102;

const forms::Picture& command1Picture();

}  // namespace ardemix
