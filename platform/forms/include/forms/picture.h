// A picture as the clipboard, a bitmap resource and a menu entry's face carry it: pixels in
// rows from the top, each 0xAARRGGBB. Qt-free, so that the in-memory model can hold one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace forms {

struct Picture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> pixels;  // width * height, row after row

  bool empty() const noexcept { return width <= 0 || height <= 0; }
  // A size and exactly its number of pixels.
  bool wellFormed() const noexcept {
    return !empty() && pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  }
  friend bool operator==(const Picture&, const Picture&) = default;
};

// The platform's default mask colour, light grey (0xRRGGBB).
inline constexpr std::uint32_t defaultMaskColor = 0xC0C0C0;

// `picture` with its pixels of `maskColor` transparent (a pixel's alpha is not compared), as a
// graphical button or a menu entry draws it.
inline Picture transparentMask(Picture picture, std::uint32_t maskColor = defaultMaskColor) {
  for (std::uint32_t& pixel : picture.pixels) {
    if ((pixel & 0xFFFFFFu) == maskColor) pixel = 0;
  }
  return picture;
}

}  // namespace forms
