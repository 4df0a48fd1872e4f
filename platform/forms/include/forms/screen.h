// The screen's metrics as the platform reports them: twips per pixel of the primary screen,
// 1440 / (logical dots per inch x device pixel ratio), 15 at 96 per inch and a ratio of 1.
#pragma once

#include "forms/export.h"

namespace forms {

// Throws std::invalid_argument unless both are positive and finite.
FORMS_API float twipsPerPixel(double logicalDpi, double devicePixelRatio);

// Of the primary screen, horizontally and vertically. Throw std::logic_error without a
// QGuiApplication or a screen.
FORMS_API float screenTwipsPerPixelX();
FORMS_API float screenTwipsPerPixelY();

}  // namespace forms
