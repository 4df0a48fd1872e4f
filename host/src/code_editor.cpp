/*
 * Colours a plain-text editor lazily: an edit only marks the blocks it touched, and the next paint
 * colours the marked blocks it is about to show. The mark is kept in each block's user state, the
 * one thing that marking and colouring share. A palette change marks the whole document, a font
 * change recomputes the tab width, and a resize moves the line numbers. In a read-only editor, a
 * key that would edit is answered with a beep and a signal before the base class sees it.
 */
#include "code_editor.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>

#include "line_number_area.h"

namespace atelier {
namespace {

constexpr int kTabColumns = 4;

// A block's user state: coloured since its last change, or not (a new block's state is -1).
constexpr int kColoured = 1;
constexpr int kUncoloured = -1;

// The editor's document layout, which can lay one block out again without the document telling
// its views and its observers that the block's text changed.
class CodeLayout final : public QPlainTextDocumentLayout {
public:
  using QPlainTextDocumentLayout::QPlainTextDocumentLayout;
  // Equal counts of removed and added characters describe a replacement in place, so no later
  // position moves. Called on the layout directly, this emits no contentsChange, which would reach
  // forgetColours and mark the block uncoloured again.
  void layOutAgain(const QTextBlock& block) { documentChanged(block.position(), block.length(), block.length()); }
};

// The keys that change the text: those that type characters, and the editing keys.
bool wouldEdit(const QKeyEvent& event) {
  if (event.matches(QKeySequence::Cut) || event.matches(QKeySequence::Paste) || event.matches(QKeySequence::Undo) ||
      event.matches(QKeySequence::Redo)) {
    return true;
  }
  switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    default: break;
  }
  const QString text = event.text();
  // Alt with a letter can carry printable text, so the modifiers are tested as well as the text.
  return !text.isEmpty() && text[0].isPrint() && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace

CodeEditor::CodeEditor(QWidget* parent) : QPlainTextEdit(parent), highlighter_(palette()) {
  auto* document = new QTextDocument(this);
  // QPlainTextEdit takes only a document whose layout is a QPlainTextDocumentLayout, so the layout
  // goes in before setDocument. The cast in colourVisibleBlocks relies on it being a CodeLayout.
  document->setDocumentLayout(new CodeLayout(document));
  setDocument(document);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setUndoRedoEnabled(true);
  applyTabStops();
  lineNumbers_ = new LineNumberArea(*this);
  connect(document, &QTextDocument::contentsChange, this,
          [this](int from, int /*removed*/, int added) { forgetColours(from, added); });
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
  if (event->type() == QEvent::PaletteChange) {
    highlighter_.usePalette(palette());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) block.setUserState(kUncoloured);
    viewport()->update();
  }
}

void CodeEditor::paintEvent(QPaintEvent* event) {
  colourVisibleBlocks();
  QPlainTextEdit::paintEvent(event);
}

void CodeEditor::keyPressEvent(QKeyEvent* event) {
  if (isReadOnly() && wouldEdit(*event)) {
    QApplication::beep();
    emit typingRefused();
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void CodeEditor::applyTabStops() {
  // The fractional metrics keep the stops on whole columns: a space 7.2 pixels wide gives 28.8,
  // not 28.
  setTabStopDistance(kTabColumns * QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
}

void CodeEditor::colourVisibleBlocks() {
  auto* layout = static_cast<CodeLayout*>(document()->documentLayout());
  const qreal bottom = viewport()->height();
  QTextBlock block = firstVisibleBlock();
  qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
  // In a viewport 100 pixels high, with blocks of 16 starting at 0, the tops 0 to 96 pass and 112
  // ends the loop: seven blocks.
  while (block.isValid() && top <= bottom) {
    if (block.userState() != kColoured) {
      block.setUserState(kColoured);
      block.layout()->setFormats(highlighter_.rangesOf(block));
      layout->layOutAgain(block);
    }
    top += blockBoundingRect(block).height();
    block = block.next();
  }
}

void CodeEditor::forgetColours(int from, int charsAdded) {
  // A pure deletion adds 0 characters, so just the block at `from` is marked. A position past the
  // end gives an invalid block that nothing equals, and the loop then runs to the document's end.
  const QTextBlock last = document()->findBlock(from + charsAdded);
  for (QTextBlock block = document()->findBlock(from); block.isValid(); block = block.next()) {
    block.setUserState(kUncoloured);
    if (block == last) break;
  }
}

}  // namespace atelier
