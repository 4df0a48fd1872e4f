#include "forms/text_box.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <limits>

#include "forms/document.h"
#include "forms/error.h"
#include "forms/key_codes.h"
#include "handlers.h"
#include "qt_text.h"

namespace forms::detail {
namespace {

// The widget that had the focus when the last mouse or key press came, and the one that has it
// since, as far as the runtime saw: from the application's focus changes, and from the window's
// focus widget at each press, for the windows that get no focus events. Made with the first
// text box, it lives as long as the application.
class FocusTracker final : public QObject {
public:
  static FocusTracker& instance() {
    static QPointer<FocusTracker> tracker;
    if (!tracker) tracker = new FocusTracker;
    return *tracker;
  }
  // The focus as it stood before the input event being delivered now.
  QWidget* before() const noexcept { return before_; }
  QWidget* current() const noexcept { return current_; }
  void entered(QWidget* box) noexcept { current_ = box; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::KeyPress) {
      if (auto* w = qobject_cast<QWidget*>(watched)) {
        before_ = current_;
        if (QWidget* focus = w->window()->focusWidget()) current_ = focus;
      }
    }
    return false;
  }

private:
  FocusTracker() : QObject(qApp) {
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
      if (now) current_ = now;
    });
  }

  QPointer<QWidget> before_;
  QPointer<QWidget> current_;
};

}  // namespace

class TextBoxWidget final : public QLineEdit {
public:
  TextBoxWidget(QWidget* parent, TextBox* owner) : QLineEdit(parent), owner_(owner), focus_(FocusTracker::instance()) {
    // The platform's text box holds as much as memory allows; Qt's would cut at 32767.
    setMaxLength(std::numeric_limits<int>::max());
  }
  void release() noexcept { owner_ = nullptr; }

protected:
  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    // Told before the application's focus change: the tracker still holds where it came from.
    if (focus_.current() == this) return;
    focus_.entered(this);
    if (event->reason() == Qt::MouseFocusReason) {
      gotFocusAfterPress_ = true;
    } else {
      gotFocus();
    }
  }
  void focusOutEvent(QFocusEvent* event) override {
    gotFocusAfterPress_ = false;
    QLineEdit::focusOutEvent(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    QLineEdit::mousePressEvent(event);
    pressedInside_ = event->button() == Qt::LeftButton;
    // No focus event came: the press moved the focus of a window that is not active.
    if (focus_.before() != this && focus_.current() == this && hasFocusInItsWindow()) gotFocusAfterPress_ = true;
    if (gotFocusAfterPress_) {
      gotFocusAfterPress_ = false;
      focus_.entered(this);
      gotFocus();
    }
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLineEdit::mouseReleaseEvent(event);
    const bool click =
        pressedInside_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressedInside_ = false;
    if (click && owner_ && owner_->listening()) runHandler(owner_->click_);
  }
  void keyReleaseEvent(QKeyEvent* event) override {
    QLineEdit::keyReleaseEvent(event);
    // The key pressed elsewhere brought the focus here without a focus event (Tab in a window
    // that is not active): the box is entered before its KeyUp.
    if (focus_.current() != this && hasFocusInItsWindow()) {
      focus_.entered(this);
      gotFocus();
    }
    if (event->isAutoRepeat() || !owner_ || !owner_->listening()) return;
    runHandler(owner_->keyUp_, keyCode(*event), shiftState(*event));
  }

private:
  bool hasFocusInItsWindow() const { return window()->focusWidget() == this; }
  void gotFocus() {
    if (owner_ && owner_->listening()) runHandler(owner_->gotFocus_);
  }

  TextBox* owner_;
  FocusTracker& focus_;
  bool gotFocusAfterPress_ = false;
  bool pressedInside_ = false;
};

namespace {

// Between characters (code points) and the UTF-16 positions of Qt.
qsizetype positionOf(const QString& text, std::int32_t characters) {
  // For "a", U+1F600, "b", two characters lead to position 3, since the middle one takes two
  // units. Counts beyond the text stop at its end.
  qsizetype position = 0;
  for (std::int32_t n = 0; n < characters && position < text.size(); ++n) {
    position += text[position].isHighSurrogate() && position + 1 < text.size() ? 2 : 1;
  }
  return position;
}

// The inverse of positionOf(). A position inside a surrogate pair counts the whole pair.
std::int32_t charactersBefore(const QString& text, qsizetype position) {
  std::int32_t characters = 0;
  for (qsizetype i = 0; i < position && i < text.size(); ++characters) {
    i += text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
  }
  return characters;
}

}  // namespace
}  // namespace forms::detail

namespace forms {

// The widget merely stores `this`, as the TextBox is not yet constructed at that point.
TextBox::TextBox(Document& document, std::string name)
    : Control(document, std::move(name), new detail::TextBoxWidget(document.rootWidget(), this)) {}

TextBox::~TextBox() {
  // Cuts the widget's pointer back, so that later events cannot reach a destroyed owner.
  if (widget()) box().release();
}

detail::TextBoxWidget& TextBox::box() const { return static_cast<detail::TextBoxWidget&>(live()); }

std::string TextBox::Text() const { return detail::utf8(box().text()); }

void TextBox::setText(std::string_view text) {
  detail::TextBoxWidget& b = box();
  b.setText(detail::qtText(text));
  // Qt leaves the cursor at the end and shows the end of a text too long for the box.
  b.setCursorPosition(0);
}

std::int32_t TextBox::SelStart() const {
  const detail::TextBoxWidget& b = box();
  // Qt reports a selection start of -1 when nothing is selected, hence the cursor.
  const qsizetype start = b.hasSelectedText() ? b.selectionStart() : b.cursorPosition();
  return detail::charactersBefore(b.text(), start);
}

void TextBox::setSelStart(std::int32_t start) {
  if (start < 0) throw Error(ErrorKind::InvalidPropertyValue, "SelStart");
  detail::TextBoxWidget& b = box();
  // Moving the cursor drops the selection, so SelStart has to be set before SelLength.
  b.setCursorPosition(static_cast<int>(detail::positionOf(b.text(), start)));
}

std::int32_t TextBox::SelLength() const {
  const detail::TextBoxWidget& b = box();
  if (!b.hasSelectedText()) return 0;
  const qsizetype start = b.selectionStart();
  return detail::charactersBefore(b.text(), start + b.selectionLength()) - detail::charactersBefore(b.text(), start);
}

void TextBox::setSelLength(std::int32_t length) {
  if (length < 0) throw Error(ErrorKind::InvalidPropertyValue, "SelLength");
  detail::TextBoxWidget& b = box();
  const QString text = b.text();
  const std::int32_t start = SelStart();
  const qsizetype from = detail::positionOf(text, start);
  // Capped so that the sum stays in range: from start 5, a length of 2147483647 becomes
  // 2147483642, and positionOf() then stops at the end of the text.
  const qsizetype to =
      detail::positionOf(text, start + std::min(length, std::numeric_limits<std::int32_t>::max() - start));
  b.setSelection(static_cast<int>(from), static_cast<int>(to - from));
}

void TextBox::SetFocus() {
  detail::TextBoxWidget& b = box();
  // Qt gives no focus to a hidden or disabled widget and reports nothing, so the refusal is made
  // visible here.
  if (b.isHidden() || !b.isEnabled()) throw Error(ErrorKind::InvalidArgument, "SetFocus");
  // Not a mouse reason, so focusInEvent() does not wait for a press.
  b.setFocus(Qt::OtherFocusReason);
}

}  // namespace forms
