// The editor of a code window: plain text in a monospaced font, tabs every 4 columns, no
// wrapping, the line numbers at its left, undo and redo of its own, the Visual Basic coloured.
// Colouring goes block by block as blocks come into view, so that a long module opens and
// scrolls as fast as plain text: a block is coloured just before it is first drawn after a change
// and laid out again with its colours, which tells nobody the text changed.
#pragma once

#include <QPlainTextEdit>

#include "vb_highlighter.h"

namespace atelier {

class LineNumberArea;

class CodeEditor : public QPlainTextEdit {
  Q_OBJECT

public:
  explicit CodeEditor(QWidget* parent = nullptr);

  // What the line numbers line up with.
  using QPlainTextEdit::blockBoundingGeometry;
  using QPlainTextEdit::blockBoundingRect;
  using QPlainTextEdit::contentOffset;
  using QPlainTextEdit::firstVisibleBlock;
  using QPlainTextEdit::setViewportMargins;

  const VbHighlighter& highlighter() const { return highlighter_; }

signals:
  // A key that would have changed the text of a read-only editor: the editor beeps.
  void typingRefused();

protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void applyTabStops();
  void colourVisibleBlocks();
  void forgetColours(int from, int charsAdded);

  LineNumberArea* lineNumbers_;
  VbHighlighter highlighter_;
};

}  // namespace atelier
