// A picture as the clipboard, a bitmap resource and a menu entry's face carry it: pixels in
// rows from the top, each 0xAARRGGBB. Qt-free, so that the in-memory model can hold one.
#pragma once

#include <cstdint>
#include <vector>

namespace forms {

struct Picture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> pixels;  // width * height, row after row

  bool empty() const noexcept { return width <= 0 || height <= 0; }
  friend bool operator==(const Picture&, const Picture&) = default;
};

}  // namespace forms
