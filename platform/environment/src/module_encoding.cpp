/*
 * Converts module text between Windows-1252 and UTF-8, and finds the first malformed place in
 * UTF-8 text. One strict decoder serves both the check and the conversion, while runs of ASCII are
 * passed over in bulk. Output is appended as the conversion goes, so after a fault it holds what
 * came before the faulty character.
 */
#include "module_encoding.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "utf8_text/append_utf8.h"

namespace environment::detail {
namespace {

// Bytes 0x80 to 0x9F; the rest of the upper half is Latin-1 and maps to itself.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

struct Decoded {
  char32_t codePoint = 0;
  std::size_t length = 0;  // 0: no well-formed sequence starts here
};

// The lead byte is read unchecked, so `at` must lie inside the text.
Decoded decodeAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the second byte, narrowed where the lead asks it
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong below
    if (lead == 0xED) high = 0x9F;  // surrogates above
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF above
  } else {
    // Bytes 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start overlong ones,
    // and 0xF5 upwards would pass U+10FFFF.
    return {};
  }
  // The length is tested first, so that a sequence cut off by the end of the text is refused
  // before its second byte is read.
  if (text.size() - at < length || byte(1) < low || byte(1) > high) return {};
  // The mask keeps the lead's payload bits, 0x0F for three bytes. E2 82 AC gives 0x2, then 0x82,
  // then 0x20AC.
  char32_t codePoint = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  return {codePoint, length};
}

// Code lines are mostly ASCII: eight bytes are looked at in one go until one has its high bit.
std::size_t asciiPrefix(std::string_view text) {
  std::size_t at = 0;
  for (; text.size() - at >= 8; at += 8) {
    std::uint64_t word = 0;
    // Copying avoids a misaligned read, and the mask tests all eight high bits, so byte order does
    // not matter.
    std::memcpy(&word, text.data() + at, 8);
    if ((word & 0x8080808080808080u) != 0) break;
  }
  while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
  return at;
}

}  // namespace

std::optional<std::size_t> firstInvalidUtf8(std::string_view text) {
  for (std::size_t at = asciiPrefix(text); at < text.size();) {
    const Decoded decoded = decodeAt(text, at);
    if (decoded.length == 0) return at;
    at += decoded.length;
    // The bulk scan resumes only after an ASCII byte, so runs of longer sequences do not pay for
    // it.
    if (decoded.length == 1) at += asciiPrefix(text.substr(at));
  }
  return std::nullopt;
}

void appendWindows1252AsUtf8(std::string_view bytes, std::string& out) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      // 0x80 becomes U+20AC through the table and 0xE9 becomes U+00E9 by its own value. No byte
      // can fail.
      utf8_text::appendUtf8(out, byte < 0xA0 ? kHighControls[byte - 0x80] : byte);
    }
  }
}

std::optional<EncodingFault> appendUtf8AsWindows1252(std::string_view text, std::string& out) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t ascii = asciiPrefix(text.substr(at));
    out.append(text.substr(at, ascii));
    at += ascii;
    if (at == text.size()) break;
    const Decoded decoded = decodeAt(text, at);
    // Malformed input reports the raw byte; the fault further down reports the code point of a
    // well-formed character that has no Windows-1252 byte.
    if (decoded.length == 0) return EncodingFault{true, static_cast<unsigned char>(text[at])};
    at += decoded.length;
    const char32_t codePoint = decoded.codePoint;
    if (codePoint >= 0xA0 && codePoint <= 0xFF) {
      out += static_cast<char>(codePoint);
      continue;
    }
    // The position in the table gives the byte: U+20AC at index 0 becomes 0x80. U+0081 is in the
    // table and converts, but U+0080 is not and ends in a fault.
    std::size_t index = 0;
    while (index < kHighControls.size() && kHighControls[index] != codePoint) ++index;
    if (index == kHighControls.size()) return EncodingFault{false, codePoint};
    out += static_cast<char>(0x80 + index);
  }
  return std::nullopt;
}

}  // namespace environment::detail
