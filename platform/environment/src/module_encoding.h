// The two encodings of module files, as code lines go between the file and the editor: UTF-8
// as it stands, and Windows-1252 with all 256 bytes mapped (the five that the code page leaves
// undefined stand for the C1 code points of the same value), so that a file read in it is
// written back byte for byte.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace environment::detail {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The offset of the first byte that does not belong to a well-formed UTF-8 sequence (an
// overlong form, a surrogate or a code point beyond U+10FFFF is none).
std::optional<std::size_t> firstInvalidUtf8(std::string_view text);

void appendWindows1252AsUtf8(std::string_view bytes, std::string& out);

// What stopped an encoding: the code point that Windows-1252 cannot hold, or, for text that is
// not UTF-8 at all, the offending byte.
struct EncodingFault {
  bool invalidUtf8 = false;
  char32_t codePoint = 0;  // the byte's value when invalidUtf8
};

// Appends the Windows-1252 bytes of UTF-8 text; on a fault, `out` holds part of the text.
std::optional<EncodingFault> appendUtf8AsWindows1252(std::string_view text, std::string& out);

}  // namespace environment::detail
