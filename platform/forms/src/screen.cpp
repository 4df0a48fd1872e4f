/*
 * Computes twips per physical pixel from the primary screen's metrics, read anew on each call so
 * that a changed screen counts.
 */
#include "forms/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <stdexcept>

namespace forms {
namespace {

const QScreen& primaryScreen() {
  const QScreen* screen =
      qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
  // Also thrown when the application runs but has no screen.
  if (!screen) throw std::logic_error("no screen is available");
  return *screen;
}

}  // namespace

float twipsPerPixel(double logicalDpi, double devicePixelRatio) {
  // The negated comparison catches NaN; infinities need their own test.
  if (!(logicalDpi > 0 && devicePixelRatio > 0) || !std::isfinite(logicalDpi) || !std::isfinite(devicePixelRatio)) {
    throw std::invalid_argument("screen metrics must be positive");
  }
  // An inch has 1440 twips: 96 dpi gives 15 at ratio 1 and 7.5 at ratio 2.
  return static_cast<float>(1440.0 / (logicalDpi * devicePixelRatio));
}

float screenTwipsPerPixelX() {
  const QScreen& screen = primaryScreen();
  return twipsPerPixel(screen.logicalDotsPerInchX(), screen.devicePixelRatio());
}

float screenTwipsPerPixelY() {
  const QScreen& screen = primaryScreen();
  return twipsPerPixel(screen.logicalDotsPerInchY(), screen.devicePixelRatio());
}

}  // namespace forms
