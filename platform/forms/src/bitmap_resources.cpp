/*
 * Turns bitmaps written as rows of letters with a palette into pictures, and serves them by
 * number. All the painting happens in the constructor: a malformed definition or a repeated number
 * throws std::invalid_argument there, so an object that exists holds complete pictures. Later
 * lookups only scan the stored pairs.
 */
#include "forms/bitmap_resources.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "forms/error.h"

namespace forms {
namespace {

[[noreturn]] void refuse(std::int32_t number, const std::string& what) {
  throw std::invalid_argument("bitmap " + std::to_string(number) + ": " + what);
}

Picture paint(const BitmapDefinition& definition) {
  const std::int32_t number = definition.number;
  if (definition.rows.empty() || definition.rows.front().empty()) refuse(number, "no pixels");
  std::uint32_t colours[256] = {};
  bool known[256] = {};
  for (const auto& [letter, colour] : definition.palette) {
    // Through unsigned char, a letter above 127 still gives an index from 0 to 255 where plain
    // char is signed.
    const auto index = static_cast<unsigned char>(letter);
    if (known[index]) refuse(number, std::string("the letter '") + letter + "' is given twice in the palette");
    known[index] = true;
    // The top byte of the palette's colour is dropped and replaced by full opacity: 0x00FF8000
    // becomes 0xFFFF8000.
    colours[index] = 0xFF000000u | (colour & 0xFFFFFFu);
  }

  Picture picture;
  picture.width = static_cast<std::int32_t>(definition.rows.front().size());
  picture.height = static_cast<std::int32_t>(definition.rows.size());
  picture.pixels.reserve(definition.rows.size() * definition.rows.front().size());
  for (std::size_t y = 0; y < definition.rows.size(); ++y) {
    const std::string_view row = definition.rows[y];
    if (row.size() != definition.rows.front().size()) {
      refuse(number, "row " + std::to_string(y) + " is not as long as the first");
    }
    for (char letter : row) {
      const auto index = static_cast<unsigned char>(letter);
      if (!known[index]) refuse(number, std::string("the letter '") + letter + "' is not in the palette");
      // Rows follow one another without padding, so the pixel at (x, y) lands at y * width + x,
      // which is where CommandButton::setPicture reads it.
      picture.pixels.push_back(colours[index]);
    }
  }
  return picture;
}

}  // namespace

BitmapResources::BitmapResources(const std::vector<BitmapDefinition>& definitions) {
  for (const BitmapDefinition& definition : definitions) {
    if (contains(definition.number)) refuse(definition.number, "the number is given twice");
    pictures_.emplace_back(definition.number, paint(definition));
  }
}

bool BitmapResources::contains(std::int32_t number) const noexcept {
  return std::any_of(pictures_.begin(), pictures_.end(), [number](const auto& entry) { return entry.first == number; });
}

// The reference is to the stored picture, not to a copy, so it must not outlive this object. An
// unknown number is a run-time Error, unlike the constructor's refusals.
const Picture& BitmapResources::picture(std::int32_t number) const {
  for (const auto& [n, picture] : pictures_) {
    if (n == number) return picture;
  }
  throw Error(ErrorKind::ResourceNotFound, "bitmap " + std::to_string(number));
}

}  // namespace forms
