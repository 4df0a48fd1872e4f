/*
 * Holds what the controls have in common: a name, a Qt widget, a place in twips, visibility, tool
 * tip, text colour and tab position. Access to the widget goes through live(), which throws once
 * the widget is gone. The position and size setters and the Move overloads all end in place(),
 * which checks, converts and applies the values, then remembers the twips for the getters. The tab
 * order itself belongs to the document.
 */
#include "forms/control.h"

#include <QPalette>
#include <QTextDocument>
#include <stdexcept>

#include "forms/color.h"
#include "forms/document.h"
#include "forms/error.h"
#include "forms/twips.h"
#include "handlers.h"
#include "qt_text.h"

namespace forms {

// Takes over the widget that the derived class has just created. If the name cannot be converted,
// the destructor will not run for this half-built object, so the widget is deleted here.
Control::Control(Document& document, std::string name, QWidget* widget)
    : document_(document), name_(std::move(name)), widget_(widget), foreColor_(color::windowText) {
  QString qtName;
  try {
    qtName = detail::qtText(name_);
  } catch (...) {
    // The widget already points at the control that will not be.
    delete widget;
    throw;
  }
  widget->setObjectName(qtName);
  widget->setAccessibleName(qtName);
}

Control::~Control() {
  if (!widget_) return;
  // A handler of this very widget may be running (the document let go from its own event).
  if (detail::runningHandlers() > 0) {
    // Deferred deletion waits for the event loop, so the widget is hidden to disappear at once.
    widget_->hide();
    widget_->deleteLater();
  } else {
    delete widget_.data();
  }
}

QWidget& Control::live() const {
  if (!widget_) throw std::logic_error("the control " + name_ + " has lost its widget");
  return *widget_;
}

// False as soon as the document's destructor starts, so events raised while its controls are torn
// down reach no handler.
bool Control::listening() const noexcept { return !document_.closing_; }

// Answers the twips last set as long as the widget is still at the pixel they gave. Setting Left
// to 100 places the widget at pixel 7, and Left reads 100, not 105; if something else moves it to
// pixel 8, Left reads 120.
float Control::read(const Axis& axis, int dips) noexcept {
  return axis.set && axis.dips == dips ? axis.twips : twipsFromDips(dips);
}

float Control::Left() const { return read(left_, live().x()); }
float Control::Top() const { return read(top_, live().y()); }
float Control::Width() const { return read(width_, live().width()); }
float Control::Height() const { return read(height_, live().height()); }

void Control::setLeft(float twips) { place(twips, {}, {}, {}, false); }
void Control::setTop(float twips) { place({}, twips, {}, {}, false); }
void Control::setWidth(float twips) { place({}, {}, twips, {}, false); }
void Control::setHeight(float twips) { place({}, {}, {}, twips, false); }
void Control::Move(float left, float top) { place(left, top, {}, {}, true); }
void Control::Move(float left, float top, float width) { place(left, top, width, {}, true); }
void Control::Move(float left, float top, float width, float height) { place(left, top, width, height, true); }

void Control::place(std::optional<float> left, std::optional<float> top, std::optional<float> width,
                    std::optional<float> height, bool asMove) {
  QWidget& w = live();
  // Everything is checked before anything changes: a refused call leaves the control as it was.
  if ((width && *width < 0) || (height && *height < 0)) {
    throw Error(asMove ? ErrorKind::InvalidArgument : ErrorKind::InvalidPropertyValue, "taille négative");
  }
  QRect geometry = w.geometry();
  const auto convert = [](const std::optional<float>& twips, int current) {
    return twips ? dipsFromTwips(*twips) : current;
  };
  // A conversion may still throw here, for a value that is not a number or is too large, so the
  // widget is touched only after all four have succeeded.
  geometry = QRect(convert(left, geometry.x()), convert(top, geometry.y()), convert(width, geometry.width()),
                   convert(height, geometry.height()));
  w.setGeometry(geometry);
  const auto remember = [](Axis& axis, const std::optional<float>& twips, int dips) {
    if (twips) axis = Axis{*twips, dips, true};
  };
  // Stores the pixels asked for. If Qt bounds the size, they differ from the widget's own and
  // read() reports the real size.
  remember(left_, left, geometry.x());
  remember(top_, top, geometry.y());
  remember(width_, width, geometry.width());
  remember(height_, height, geometry.height());
  placed();
}

// isHidden() tells whether the control itself was hidden; isVisible() would also be false while
// the document is not on screen.
bool Control::Visible() const { return !live().isHidden(); }
void Control::setVisible(bool visible) { live().setVisible(visible); }

void Control::setToolTipText(std::string_view text) {
  QString shown = detail::shownText(text);
  // Qt takes a tip that looks like markup for rich text; the platform shows it as it is.
  if (Qt::mightBeRichText(shown)) shown = "<qt>" + shown.toHtmlEscaped().replace('\n', "<br>") + "</qt>";
  live().setToolTip(shown);
  toolTip_ = text;
}

void Control::setForeColor(std::uint32_t color) {
  if (!color::isValid(color)) throw Error(ErrorKind::InvalidPropertyValue, "ForeColor");
  // A palette that sets nothing gives the widget back the one it inherits, the desktop's.
  QPalette palette;
  if (!color::isSystem(color)) {
    const QColor text = QColor::fromRgb(static_cast<QRgb>(color));
    // Both roles are set because some widgets draw their text with Text and others, such as
    // labels, with WindowText.
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
  }
  live().setPalette(palette);
  foreColor_ = color;
}

std::int32_t Control::TabIndex() const { return document_.tabIndexOf(*this); }

void Control::setTabIndex(std::int32_t index) {
  if (index < 0) throw Error(ErrorKind::InvalidPropertyValue, "TabIndex");
  // An index past the end means last: with three controls, 10 becomes 2.
  document_.moveInTabOrder(*this, static_cast<std::size_t>(index));
}

}  // namespace forms
