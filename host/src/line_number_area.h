// The strip at the left of a code editor that shows the number of each visible line.
#pragma once

#include <QWidget>

namespace atelier {

class CodeEditor;

class LineNumberArea : public QWidget {
  Q_OBJECT

public:
  // Placed over the left margin of `editor`, which it keeps wide enough for its numbers.
  explicit LineNumberArea(CodeEditor& editor);

  QSize sizeHint() const override { return {widthForNumbers(), 0}; }
  int widthForNumbers() const;
  // Follows the editor's viewport: call from the editor's resizeEvent.
  void placeOverMargin();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void updateMargin();
  void followScroll(const QRect& rect, int dy);

  CodeEditor& editor_;
};

}  // namespace atelier
