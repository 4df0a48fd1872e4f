// Windows that fit the screen: a window's first size and a remembered place never reach beyond
// the screen's available area (the screen less the desktop's panels). Both are in
// device-independent pixels, so that this holds at every scale factor.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace atelier {

// `wanted`, no larger than nine tenths of `available` each way, which leaves room for the
// window's frame; unchanged when `available` is empty (no screen known).
QSize fittedSize(QSize wanted, const QRect& available);
// `geometry` sized as fittedSize sizes it and moved inside `available` as little as it takes.
QRect fittedGeometry(const QRect& geometry, const QRect& available);
// The available area of the screen that `window` is on, or opens on; empty without a screen.
QRect availableArea(const QWidget& window);

}  // namespace atelier
