// Texts are bytes; the line editor edits wide characters. UTF-8 is decoded into characters and
// every byte that is not part of valid UTF-8 becomes one of U+DC80..U+DCFF, which encoding turns
// back into that byte: a text typed at the prompt is evaluated as the same bytes from a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvel::cli {

// Decodes the character at `bytes[next]` and moves `next` past it. False when no byte is left,
// or when the bytes end inside a sequence that more input could complete (unless `atEnd`).
bool decodeCharacter(std::string_view bytes, std::size_t& next, bool atEnd, wchar_t& character);

std::string encodeCharacters(std::wstring_view characters);

}  // namespace korvel::cli
