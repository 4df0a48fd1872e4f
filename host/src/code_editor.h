// The editor of a code window: plain text in a monospaced font, tabs every 4 columns, no
// wrapping, the line numbers at its left, undo and redo of its own.
#pragma once

#include <QPlainTextEdit>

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

protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void applyTabStops();

  LineNumberArea* lineNumbers_;
};

}  // namespace atelier
