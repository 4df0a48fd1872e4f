// The units in which protocol positions count a line's characters, over UTF-8 text.
#pragma once

#include <cstddef>
#include <string_view>

namespace tamrin::lsp {

enum class PositionEncoding { Utf8, Utf16, Utf32 };

// The protocol's name of the encoding: "utf-8", "utf-16", "utf-32".
std::string_view encodingName(PositionEncoding encoding);

// How many units `text` (valid UTF-8) takes.
std::size_t unitsIn(std::string_view text, PositionEncoding encoding);

// The length in bytes of the longest start of `text` that takes at most `units` units: a count
// beyond the text is its end, and one that falls inside a character stops before it.
std::size_t bytesWithin(std::string_view text, std::size_t units, PositionEncoding encoding);

}  // namespace tamrin::lsp
