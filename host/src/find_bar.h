// Find and replace in the current code window: a bar at the bottom of the main window with the
// text to find (accessible name "Rechercher"), the replacement, match case and whole word. A
// search goes on from the caret, past the end back to the start (or the other way), and says so
// in the status bar; each replacement, one or all, is one step of undo.
#pragma once

#include <QString>
#include <QTextDocument>
#include <QToolBar>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace atelier {

enum class FindResult { Found, Wrapped, NotFound };

struct FindOptions {
  bool matchCase = false;
  bool wholeWord = false;
};

// Selects the next match of `text` after the selection (before it, `backward`), wrapping around.
FindResult findIn(QPlainTextEdit& editor, const QString& text, FindOptions options, bool backward);
// Replaces every match, as one step of undo; answers how many.
int replaceAllIn(QPlainTextEdit& editor, const QString& text, const QString& replacement, FindOptions options);

class FindBar : public QToolBar {
  Q_OBJECT

public:
  // `editor` answers the current code window's editor (null: none); `say` shows a message.
  FindBar(std::function<QPlainTextEdit*()> editor, std::function<void(const QString&)> say, QWidget* parent);

  // Shows the bar, the replacement too when `replacing`, with the selection's text when it is on
  // one line, and puts the focus in the text to find.
  void open(bool replacing);
  // The next match (the previous one, `backward`); opens the bar when there is nothing to find.
  void findNext(bool backward);
  // Replaces the selection when it is a match, then finds the next one.
  void replace();
  void replaceAll();
  void close();

  QLineEdit& findField() const { return *find_; }
  QLineEdit& replaceField() const { return *replacement_; }
  QCheckBox& matchCaseBox() const { return *matchCase_; }
  QCheckBox& wholeWordBox() const { return *wholeWord_; }

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  FindOptions options() const;
  // The current editor when there is one and the text to find is not empty.
  QPlainTextEdit* target() const;
  bool refusedWhenReadOnly(QPlainTextEdit& editor) const;

  std::function<QPlainTextEdit*()> editor_;
  std::function<void(const QString&)> say_;
  QLineEdit* find_;
  QLineEdit* replacement_;
  QCheckBox* matchCase_;
  QCheckBox* wholeWord_;
  QList<QAction*> replacing_;
};

}  // namespace atelier
