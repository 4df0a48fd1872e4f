// A library's own bitmaps, kept in its source as constant data and looked up by number, as a
// resource of the library. Each is written as a palette of letters and rows of those letters,
// one row per line of pixels from the top:
//
//   const forms::BitmapResources s_bitmaps({
//       {101, {{'.', 0xC0C0C0}, {'k', 0x000000}}, {"..k..", ".kkk.", "..k.."}},
//   });
//   s_bitmaps.picture(101);
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/export.h"
#include "forms/picture.h"

namespace forms {

struct BitmapDefinition {
  std::int32_t number = 0;
  std::vector<std::pair<char, std::uint32_t>> palette;  // letter, colour 0xRRGGBB (opaque)
  std::vector<std::string_view> rows;
};

class FORMS_API BitmapResources {
public:
  // Throws std::invalid_argument, naming the bitmap, for one without rows, rows of unequal
  // lengths, a letter missing from its palette or given twice in it, or a number given twice.
  explicit BitmapResources(const std::vector<BitmapDefinition>& definitions);

  bool contains(std::int32_t number) const noexcept;
  // Throws Error(ResourceNotFound) naming the number when the library has no such bitmap.
  const Picture& picture(std::int32_t number) const;

private:
  std::vector<std::pair<std::int32_t, Picture>> pictures_;
};

}  // namespace forms
