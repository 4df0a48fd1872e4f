/*
 * Converts twips to whole device-independent pixels, rounding halves away from zero.
 */
#include "forms/twips.h"

#include <cmath>

#include "forms/error.h"

namespace forms {

std::int32_t dipsFromTwips(float twips) {
  if (!std::isfinite(twips)) throw Error(ErrorKind::InvalidArgument, "position ou taille");
  const double dips = std::round(static_cast<double>(twips) / twipsPerDip);
  // Tested before the cast, which is undefined for a double outside the integer's range.
  if (std::fabs(dips) > maxDips) throw Error(ErrorKind::Overflow, "position ou taille");
  return static_cast<std::int32_t>(dips);
}

}  // namespace forms
