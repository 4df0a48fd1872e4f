// "Atteindre la ligne": a dialog that asks for a line of the current code window, and the move of
// the caret to the start of that line, scrolled into view.
#pragma once

#include <QDialog>

#include <optional>

class QPlainTextEdit;
class QSpinBox;

namespace atelier {

class GoToLineDialog : public QDialog {
  Q_OBJECT

public:
  // Proposes `current` among the lines 1 to `count`.
  GoToLineDialog(int current, int count, QWidget* parent);

  int line() const;

  // The line chosen, or nothing when the dialog was cancelled.
  static std::optional<int> ask(int current, int count, QWidget* parent);

private:
  QSpinBox* field_;
};

// Puts the caret at the start of `line` (from 1, kept within the editor's lines) and shows it.
void goToLine(QPlainTextEdit& editor, int line);

}  // namespace atelier
