/*
 * Paints line numbers in a margin reserved inside the editor's frame. The width follows the number
 * of digits in the block count: updateMargin() reserves it and lays the strip over it whenever the
 * count changes. followScroll() repeats each scroll or repaint of the editor's viewport here, so
 * that numbers stay level with their lines.
 */
#include "line_number_area.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>

#include "code_editor.h"

namespace atelier {
namespace {

constexpr int kPadding = 4;

}  // namespace

LineNumberArea::LineNumberArea(CodeEditor& editor) : QWidget(&editor), editor_(editor) {
  setObjectName(QStringLiteral("lineNumbers"));
  setAccessibleName(QStringLiteral("Numéros de ligne"));
  connect(&editor_, &CodeEditor::blockCountChanged, this, &LineNumberArea::updateMargin);
  connect(&editor_, &CodeEditor::updateRequest, this, &LineNumberArea::followScroll);
  updateMargin();
}

int LineNumberArea::widthForNumbers() const {
  int digits = 1;
  // Adds a digit for each division by ten: 250 lines go 250, 25, 2 and give 3 digits.
  for (int count = std::max(1, editor_.blockCount()); count >= 10; count /= 10) ++digits;
  return 2 * kPadding + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void LineNumberArea::placeOverMargin() {
  const QRect contents = editor_.contentsRect();
  setGeometry(QRect(contents.left(), contents.top(), widthForNumbers(), contents.height()));
}

void LineNumberArea::updateMargin() {
  editor_.setViewportMargins(widthForNumbers(), 0, 0, 0);
  placeOverMargin();
}

void LineNumberArea::followScroll(const QRect& rect, int dy) {
  if (dy != 0) {
    // Shifts the pixels already painted; only the uncovered band is painted again.
    scroll(0, dy);
  } else {
    update(0, rect.y(), width(), rect.height());
  }
  // A repaint of the whole viewport may follow a change of font, which changes the width needed.
  if (rect.contains(editor_.viewport()->rect())) updateMargin();
}

void LineNumberArea::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
  painter.setPen(palette().color(QPalette::PlaceholderText));
  CodeEditor& view = editor_;
  QTextBlock block = view.firstVisibleBlock();
  // Block geometry is in document coordinates; the content offset turns it into the viewport's,
  // which the strip shares vertically.
  int top = qRound(view.blockBoundingGeometry(block).translated(view.contentOffset()).top());
  const int lineHeight = fontMetrics().height();
  while (block.isValid() && top <= event->rect().bottom()) {
    const int bottom = top + qRound(view.blockBoundingRect(block).height());
    if (block.isVisible() && bottom >= event->rect().top()) {
      // One line height from the block's top, so a wrapped line has its number on its first row
      // only. Block numbers start at 0.
      painter.drawText(0, top, width() - kPadding, lineHeight, Qt::AlignRight,
                       QString::number(block.blockNumber() + 1));
    }
    block = block.next();
    top = bottom;
  }
}

}  // namespace atelier
