/*
 * Asks for a line number in a modal dialog and moves an editor's caret to a line. The two parts
 * share no state: the dialog knows only a line count and returns a number, and goToLine clamps its
 * argument itself, so it can be called without the dialog.
 */
#include "go_to_line.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextBlock>

#include <algorithm>

namespace atelier {

GoToLineDialog::GoToLineDialog(int current, int count, QWidget* parent) : QDialog(parent) {
  const QString title = QStringLiteral("Atteindre la ligne");
  setWindowTitle(title);
  setAccessibleName(title);
  setObjectName(QStringLiteral("goToLine"));
  field_ = new QSpinBox(this);
  field_->setObjectName(QStringLiteral("line"));
  field_->setAccessibleName(QStringLiteral("Ligne"));
  field_->setRange(1, std::max(1, count));
  field_->setValue(current);
  field_->selectAll();
  auto* label = new QLabel(QStringLiteral("&Ligne (1 à %1) :").arg(std::max(1, count)), this);
  label->setBuddy(field_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setAccessibleName(QStringLiteral("Boutons"));
  auto* layout = new QFormLayout(this);
  layout->addRow(label, field_);
  layout->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int GoToLineDialog::line() const { return field_->value(); }

std::optional<int> GoToLineDialog::ask(int current, int count, QWidget* parent) {
  GoToLineDialog dialog(current, count, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.line();
}

void goToLine(QPlainTextEdit& editor, int line) {
  const QTextDocument& document = *editor.document();
  const QTextBlock block = document.findBlockByNumber(std::clamp(line, 1, document.blockCount()) - 1);
  QTextCursor cursor(block);
  editor.setTextCursor(cursor);
  editor.centerCursor();
  editor.setFocus();
}

}  // namespace atelier
