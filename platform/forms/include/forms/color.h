// Colours as the forms runtime takes them: 0xRRGGBB, or one of the platform's system colours,
// told apart by their high bit, which follow the desktop's palette (light or dark).
#pragma once

#include <cstdint>

namespace forms::color {

// The colour of text in a window: a text box's or a list box's until another is set.
inline constexpr std::uint32_t windowText = 0x80000008u;

constexpr bool isSystem(std::uint32_t color) noexcept { return (color & 0x80000000u) != 0; }
// A colour the runtime can draw: a system colour it knows, or red, green and blue alone.
constexpr bool isValid(std::uint32_t color) noexcept { return color == windowText || color <= 0xFFFFFFu; }

}  // namespace forms::color
