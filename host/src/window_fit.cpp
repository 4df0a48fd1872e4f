/*
 * Fits window rectangles to a screen, shrinking before moving; an empty available area leaves the
 * request as it is.
 */
#include "window_fit.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace atelier {

QSize fittedSize(QSize wanted, const QRect& available) {
  if (available.isEmpty()) return wanted;
  return wanted.boundedTo(QSize(available.width() * 9 / 10, available.height() * 9 / 10));
}

QRect fittedGeometry(const QRect& geometry, const QRect& available) {
  if (available.isEmpty()) return geometry;
  QRect fitted(geometry.topLeft(), fittedSize(geometry.size(), available));
  // QRect's right() is left + width - 1, hence the + 1: with an area from 0 to 999 and a width of
  // 900, left stops at 100.
  fitted.moveLeft(std::clamp(fitted.left(), available.left(), available.right() - fitted.width() + 1));
  fitted.moveTop(std::clamp(fitted.top(), available.top(), available.bottom() - fitted.height() + 1));
  return fitted;
}

QRect availableArea(const QWidget& window) {
  const QScreen* screen = window.screen();
  return screen ? screen->availableGeometry() : QRect();
}

}  // namespace atelier
