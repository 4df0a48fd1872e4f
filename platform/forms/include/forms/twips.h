// Places and sizes of controls are in twips, at 15 twips per device-independent pixel whatever
// the screen, so that a design keeps its proportions on every screen (the screen's own ratio,
// forms/screen.h, is what a document reports as TwipsPerPixelX, not how it is laid out).
#pragma once

#include <cstdint>

#include "forms/export.h"

namespace forms {

inline constexpr std::int32_t twipsPerDip = 15;
// The largest place or size, in pixels, that a widget can take.
inline constexpr std::int32_t maxDips = 16777215;

// The nearest pixel, halves away from zero. Throws Error(InvalidArgument) for a value that is
// not a number or infinite, Error(Overflow) beyond maxDips pixels either way.
FORMS_API std::int32_t dipsFromTwips(float twips);
constexpr float twipsFromDips(std::int32_t dips) noexcept { return static_cast<float>(dips) * twipsPerDip; }

}  // namespace forms
