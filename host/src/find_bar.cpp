/*
 * Searches and replaces text in a plain text editor, and offers this as a toolbar. findIn() and
 * replaceAllIn() do the work on the document; the bar reads the text and options from its fields,
 * passes them on and words the outcome through say_. It asks editor_ for the editor at each
 * command, so it follows whichever one that function returns and copes with none. Replacing one
 * match and replacing all first go through target() and the read-only check.
 */
#include "find_bar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolButton>

#include <utility>

namespace atelier {
namespace {

QTextDocument::FindFlags flagsOf(FindOptions options, bool backward) {
  QTextDocument::FindFlags flags;
  if (options.matchCase) flags |= QTextDocument::FindCaseSensitively;
  if (options.wholeWord) flags |= QTextDocument::FindWholeWords;
  if (backward) flags |= QTextDocument::FindBackward;
  return flags;
}

// Whether the selection is a match of `text`, as a search would have found it.
bool selectionMatches(const QPlainTextEdit& editor, const QString& text, FindOptions options) {
  const QTextCursor selection = editor.textCursor();
  if (!selection.hasSelection()) return false;
  // Searches from the selection's start with a bare cursor, so the first match can be the selected
  // text itself. With "foo" sought, a selected "foobar" is refused, because the match ends three
  // characters earlier.
  QTextCursor from(editor.document());
  from.setPosition(selection.selectionStart());
  const QTextCursor found = editor.document()->find(text, from, flagsOf(options, false));
  return found.selectionStart() == selection.selectionStart() && found.selectionEnd() == selection.selectionEnd();
}

template <class W>
W* named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace

FindResult findIn(QPlainTextEdit& editor, const QString& text, FindOptions options, bool backward) {
  QTextDocument& document = *editor.document();
  const QTextDocument::FindFlags flags = flagsOf(options, backward);
  // Qt searches forward from the selection's end and backward from its start, so repeating the
  // call moves past the current match.
  QTextCursor found = document.find(text, editor.textCursor(), flags);
  FindResult result = FindResult::Found;
  if (found.isNull()) {
    // Tries once more from the opposite edge. If the only match is already selected, it is found
    // again and reported as Wrapped.
    QTextCursor edge(&document);
    edge.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    found = document.find(text, edge, flags);
    if (found.isNull()) return FindResult::NotFound;
    result = FindResult::Wrapped;
  }
  editor.setTextCursor(found);
  editor.ensureCursorVisible();
  return result;
}

// Needs a non-empty `text`, which target() ensures for the bar. All the replacements form a single
// undo step.
int replaceAllIn(QPlainTextEdit& editor, const QString& text, const QString& replacement, FindOptions options) {
  QTextDocument& document = *editor.document();
  QTextCursor edit(&document);
  QTextCursor from(&document);
  int count = 0;
  for (;;) {
    const QTextCursor found = document.find(text, from, flagsOf(options, false));
    if (found.isNull()) break;
    // Opened at the first match only, so a search that finds nothing adds no edit block; the end
    // below depends on the same count.
    if (count++ == 0) edit.beginEditBlock();
    edit.setPosition(found.selectionStart());
    edit.setPosition(found.selectionEnd(), QTextCursor::KeepAnchor);
    edit.insertText(replacement);
    // Goes on after the inserted text, so a replacement containing the sought text is not searched
    // again: "a" replaced by "aa" in "aba" gives "aabaa" and a count of 2.
    from = edit;
  }
  if (count > 0) edit.endEditBlock();
  return count;
}

FindBar::FindBar(std::function<QPlainTextEdit*()> editor, std::function<void(const QString&)> say, QWidget* parent)
    : QToolBar(QStringLiteral("Rechercher et remplacer"), parent), editor_(std::move(editor)), say_(std::move(say)) {
  setObjectName(QStringLiteral("findBar"));
  setAccessibleName(QStringLiteral("Rechercher et remplacer"));
  setMovable(false);
  setFloatable(false);
  // open() and close() decide when the bar shows, so its toggle entry is kept out of menus.
  toggleViewAction()->setVisible(false);

  auto* findLabel = new QLabel(QStringLiteral("Re&chercher :"), this);
  find_ = named(new QLineEdit(this), "findText");
  find_->setAccessibleName(QStringLiteral("Rechercher"));
  findLabel->setBuddy(find_);
  addWidget(findLabel);
  addWidget(find_);
  const auto button = [this](const QString& text, auto slot) {
    auto* action = addAction(text);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  button(QStringLiteral("Suivant"), [this] { findNext(false); });
  button(QStringLiteral("Précédent"), [this] { findNext(true); });
  matchCase_ = named(new QCheckBox(QStringLiteral("Respecter la &casse"), this), "matchCase");
  wholeWord_ = named(new QCheckBox(QStringLiteral("&Mot entier"), this), "wholeWord");
  addWidget(matchCase_);
  addWidget(wholeWord_);
  auto* replaceLabel = new QLabel(QStringLiteral("Remplacer &par :"), this);
  replacement_ = named(new QLineEdit(this), "replaceText");
  replacement_->setAccessibleName(QStringLiteral("Remplacer par"));
  replaceLabel->setBuddy(replacement_);
  // A widget in a toolbar is shown and hidden through its action, so open() needs these four. The
  // operands of << are evaluated left to right, which sets their order on the bar.
  replacing_ << addWidget(replaceLabel) << addWidget(replacement_)
             << button(QStringLiteral("Remplacer"), [this] { replace(); })
             << button(QStringLiteral("Tout remplacer"), [this] { replaceAll(); });
  button(QStringLiteral("Fermer"), [this] { close(); });

  // Qt's own button for the items that do not fit the width, found by Qt's internal name, hence
  // the check.
  if (auto* more = findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
    more->setAccessibleName(QStringLiteral("Autres commandes"));
  }
  connect(find_, &QLineEdit::returnPressed, this,
          [this] { findNext(QApplication::keyboardModifiers() & Qt::ShiftModifier); });
  connect(replacement_, &QLineEdit::returnPressed, this, [this] { replace(); });
  hide();
}

void FindBar::open(bool replacing) {
  if (QPlainTextEdit* editor = editor_()) {
    const QString selected = editor->textCursor().selectedText();
    // A selection across paragraphs cannot serve a one-line field, so the earlier search text
    // stays.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)) find_->setText(selected);
  }
  for (QAction* action : replacing_) action->setVisible(replacing);
  show();
  find_->setFocus(Qt::ShortcutFocusReason);
  find_->selectAll();
}

void FindBar::findNext(bool backward) {
  if (find_->text().isEmpty()) {
    // Nothing to search for yet: the bar opens to ask, keeping the replace fields only if they are
    // already on show.
    open(replacing_.first()->isVisible() && isVisible());
    return;
  }
  QPlainTextEdit* editor = target();
  if (!editor) return;
  switch (findIn(*editor, find_->text(), options(), backward)) {
    // The empty text replaces what an earlier search reported.
    case FindResult::Found: say_(QString()); break;
    case FindResult::Wrapped:
      say_(backward ? QStringLiteral("Recherche reprise à la fin du module")
                    : QStringLiteral("Recherche reprise au début du module"));
      break;
    case FindResult::NotFound:
      QApplication::beep();
      say_(QStringLiteral("« %1 » est introuvable").arg(find_->text()));
      break;
  }
}

void FindBar::replace() {
  QPlainTextEdit* editor = target();
  if (!editor || refusedWhenReadOnly(*editor)) return;
  // Without a matching selection this only moves to the next match; the following call replaces
  // that one and moves on.
  if (selectionMatches(*editor, find_->text(), options())) {
    QTextCursor selection = editor->textCursor();
    selection.beginEditBlock();
    selection.insertText(replacement_->text());
    selection.endEditBlock();
    // Leaves the cursor after the new text, so the search below does not start inside it.
    editor->setTextCursor(selection);
  }
  findNext(false);
}

void FindBar::replaceAll() {
  QPlainTextEdit* editor = target();
  if (!editor || refusedWhenReadOnly(*editor)) return;
  // Covers the whole document, wherever the cursor is and whatever is selected.
  const int count = replaceAllIn(*editor, find_->text(), replacement_->text(), options());
  if (count == 0) QApplication::beep();
  say_(count == 0   ? QStringLiteral("« %1 » est introuvable").arg(find_->text())
       : count == 1 ? QStringLiteral("1 remplacement")
                    : QStringLiteral("%1 remplacements").arg(count));
}

void FindBar::close() {
  hide();
  if (QPlainTextEdit* editor = editor_()) editor->setFocus(Qt::OtherFocusReason);
}

void FindBar::keyPressEvent(QKeyEvent* event) {
  // The line edits leave Escape unhandled, so it reaches the bar from them too.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QToolBar::keyPressEvent(event);
}

FindOptions FindBar::options() const { return {matchCase_->isChecked(), wholeWord_->isChecked()}; }

// Null means either no text to seek or no editor; callers stop on both without telling them apart.
QPlainTextEdit* FindBar::target() const { return find_->text().isEmpty() ? nullptr : editor_(); }

bool FindBar::refusedWhenReadOnly(QPlainTextEdit& editor) const {
  if (!editor.isReadOnly()) return false;
  QApplication::beep();
  say_(QStringLiteral("Le module est en lecture seule"));
  return true;
}

}  // namespace atelier
