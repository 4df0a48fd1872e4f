/*
 * Converts between bytes and the editor's wide characters so that decoded bytes encode back
 * unchanged. decodeCharacter takes one character per call, after sequenceLength has judged the
 * lead byte, and turns a byte it cannot use into a lone surrogate; encodeCharacters maps that
 * range back. The two cannot collide, because the second-byte ranges keep valid sequences from
 * decoding to surrogates.
 */
#include "wide_characters.h"

#include "utf8_text/append_utf8.h"

namespace korvel::cli {

namespace {

static_assert(sizeof(wchar_t) == 4, "wide characters hold every code point");

constexpr char32_t kEscapeBase = 0xDC00;  // + the byte, for bytes 0x80..0xFF

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the sequence that `lead` starts and the range its second byte must fall in,
// which rules out overlong forms, surrogates and code points beyond U+10FFFF; 0 when `lead`
// starts none.
std::size_t sequenceLength(unsigned char lead, unsigned char& low, unsigned char& high) {
  low = 0x80;
  high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    return 4;
  }
  return 0;
}

}  // namespace

bool decodeCharacter(std::string_view bytes, std::size_t& next, bool atEnd, wchar_t& character) {
  if (next >= bytes.size()) return false;
  const auto lead = static_cast<unsigned char>(bytes[next]);
  if (lead < 0x80) {
    character = static_cast<wchar_t>(lead);
    ++next;
    return true;
  }
  unsigned char low = 0;
  unsigned char high = 0;
  const std::size_t length = sequenceLength(lead, low, high);
  bool valid = length != 0;
  // Keeps the lead's payload bits: for C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives 0xE9,
  // "é".
  char32_t c = lead & (0x7F >> length);
  for (std::size_t i = 1; valid && i < length; ++i) {
    if (next + i >= bytes.size()) {
      // Neither next nor character has changed, so the caller can add bytes and call again from
      // the same place.
      if (!atEnd) return false;
      valid = false;
      break;
    }
    const auto byte = static_cast<unsigned char>(bytes[next + i]);
    valid = i == 1 ? byte >= low && byte <= high : isContinuation(byte);
    c = (c << 6) | (byte & 0x3F);
  }
  if (!valid) {
    // Only the lead is consumed and the bytes after it are decoded afresh: E9 followed by "1"
    // gives U+DCE9, then "1".
    character = static_cast<wchar_t>(kEscapeBase + lead);
    ++next;
    return true;
  }
  character = static_cast<wchar_t>(c);
  next += length;
  return true;
}

std::string encodeCharacters(std::wstring_view characters) {
  std::string out;
  out.reserve(characters.size());
  for (const wchar_t w : characters) {
    const auto c = static_cast<char32_t>(w);
    if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF) {
      out += static_cast<char>(c - kEscapeBase);
    } else {
      utf8_text::appendUtf8(out, c);
    }
  }
  return out;
}

}  // namespace korvel::cli
