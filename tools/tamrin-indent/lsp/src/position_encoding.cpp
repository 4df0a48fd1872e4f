/*
 * Converts between bytes of UTF-8 text and the units of an encoding, unitsIn one way and
 * bytesWithin the other. Both look only at the high bits of bytes and decode nothing, so they rely
 * on valid UTF-8.
 */
#include "position_encoding.h"

namespace tamrin::lsp {
namespace {

bool continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// A character of four bytes lies beyond the Basic Multilingual Plane: two UTF-16 units.
bool beyondBasicPlane(char byte) { return static_cast<unsigned char>(byte) >= 0xF0; }

std::size_t characterLength(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  if (byte >= 0xF0) return 4;
  if (byte >= 0xE0) return 3;
  if (byte >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string_view encodingName(PositionEncoding encoding) {
  switch (encoding) {
    case PositionEncoding::Utf8: return "utf-8";
    case PositionEncoding::Utf16: return "utf-16";
    case PositionEncoding::Utf32: return "utf-32";
  }
  return "utf-16";
}

// Characters of 1, 3 and 4 bytes make 8 units in UTF-8, 4 in UTF-16 and 3 in UTF-32.
std::size_t unitsIn(std::string_view text, PositionEncoding encoding) {
  if (encoding == PositionEncoding::Utf8) return text.size();
  std::size_t units = 0;
  for (const char byte : text) {
    if (!continues(byte)) ++units;
    if (encoding == PositionEncoding::Utf16 && beyondBasicPlane(byte)) ++units;
  }
  return units;
}

std::size_t bytesWithin(std::string_view text, std::size_t units, PositionEncoding encoding) {
  std::size_t bytes = 0;
  std::size_t counted = 0;
  while (bytes < text.size()) {
    const std::size_t length = characterLength(text[bytes]);
    std::size_t width = 1;
    if (encoding == PositionEncoding::Utf8) {
      width = length;
    } else if (encoding == PositionEncoding::Utf16 && length == 4) {
      width = 2;
    }
    // Whole characters only: in that same text, 3 UTF-16 units stop at byte 4, as the last
    // character would make it 4 units.
    if (counted + width > units) break;
    counted += width;
    bytes += length;
  }
  // A character cut short at the end could carry `bytes` past the text.
  return bytes < text.size() ? bytes : text.size();
}

}  // namespace tamrin::lsp
