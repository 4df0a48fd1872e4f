/*
 * Sets up the editor and keeps two things in step with it: tab stops with the font, line numbers
 * with the size. Both event handlers let the base class act first.
 */
#include "code_editor.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QScrollBar>

#include "line_number_area.h"

namespace atelier {
namespace {

constexpr int kTabColumns = 4;

}  // namespace

CodeEditor::CodeEditor(QWidget* parent) : QPlainTextEdit(parent) {
  // Comes before applyTabStops(), which measures this font. It can also trigger changeEvent()
  // while lineNumbers_ is still unset.
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setUndoRedoEnabled(true);
  applyTabStops();
  lineNumbers_ = new LineNumberArea(*this);
  // Screen readers walk the scroll area's own parts too.
  viewport()->setAccessibleName(QStringLiteral("Texte du module"));
  verticalScrollBar()->setAccessibleName(QStringLiteral("Défilement vertical"));
  verticalScrollBar()->parentWidget()->setAccessibleName(QStringLiteral("Défilement vertical"));
  horizontalScrollBar()->setAccessibleName(QStringLiteral("Défilement horizontal"));
  horizontalScrollBar()->parentWidget()->setAccessibleName(QStringLiteral("Défilement horizontal"));
}

void CodeEditor::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  lineNumbers_->placeOverMargin();
}

void CodeEditor::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) applyTabStops();
}

void CodeEditor::applyTabStops() {
  // Fractions are kept: a space 8.5 pixels wide gives stops every 34 pixels, where rounding down
  // to 8 would give 32.
  setTabStopDistance(kTabColumns * QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
}

}  // namespace atelier
