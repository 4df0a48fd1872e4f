/*
 * Runs a whole atelier session through simulated keys, clicks and menu choices, then checks what
 * the editor shows, what the environment's code window reports and which bytes reach the disk. Qt
 * Test calls init() and cleanup() around each test and each data row, so every one gets its own
 * session and temporary folder. The settings file is what carries state from one session to the
 * next. Small helpers turn selections, tokens and menus into short strings to compare with
 * literals. Key events need an active window and the right focus, so the tests wait for activation
 * and set the focus before typing.
 */
#include "editor_test.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "application.h"
#include "automation/late_bound.h"
#include "code_editor.h"
#include "code_window.h"
#include "dock_view.h"
#include "editor_commands.h"
#include "environment/module_file_error.h"
#include "failure_texts.h"
#include "find_bar.h"
#include "fixture_addin.h"
#include "kt/version.h"
#include "main_window.h"
#include "recent_files.h"
#include "status_bar.h"
#include "test_support.h"
#include "vb_syntax.h"

namespace atelier::testing {
namespace {

using automation::LateBound;
using automation::Variant;

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// Strips the access-key marks from a caption: "&Nouveau" gives "Nouveau", and "&&" gives one "&".
// A lone "&" at the very end has nothing after it to mark and is kept.
QString plain(const QString& caption) {
  QString shown;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return shown;
}

// Takes every action of the menu in order. A plain separator would appear as an empty string, so
// the expected lists also state that there is none.
QStringList entriesOf(QMenu& menu) {
  QStringList entries;
  for (const QAction* action : menu.actions()) entries << plain(action->text());
  return entries;
}

// The value must hold an object: the pointer from ifObject() is used without a test.
LateBound objectIn(const Variant& value) { return LateBound(value.ifObject()->query<automation::Dispatch>()); }

// Reaches a top-level menu the way an add-in does, by late-bound calls from the VBE object to the
// first command bar and its controls. The index counts from 1: 1 is "Fichier" and 4 is "Projet".
LateBound menuControl(Session& session, std::int16_t index) {
  LateBound vbe(session.environment().vbe());
  LateBound bar = objectIn(objectIn(vbe.get("CommandBars")).get("Item", {std::int16_t{1}}));
  return objectIn(objectIn(bar.get("Controls")).get("Item", {index}));
}

// Types `typed` where the caret is, a line feed as Return.
void type(QWidget& widget, const QString& typed) {
  for (const QChar c : typed) {
    if (c == QLatin1Char('\n')) {
      QTest::keyClick(&widget, Qt::Key_Return);
    } else if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
      QTest::keyClick(&widget, c.toLatin1());
    } else {
      // Characters outside printable ASCII have no key of their own here, so they travel as the
      // text of an unknown key. The loop goes by UTF-16 unit, which is enough for "É" or "中"; a
      // character beyond the basic plane would arrive as two events.
      QTest::sendKeyEvent(QTest::Click, &widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
}

// The selection as "line:column+length" (columns from 1).
QString selectionOf(EditorCodeWindow& window) {
  const environment::Selection s = window.selection();
  return QStringLiteral("%1:%2+%3").arg(s.startLine).arg(s.startColumn).arg(s.endColumn - s.startColumn);
}

void clickButton(QWidget& parent, const QString& caption) {
  for (QToolButton* button : parent.findChildren<QToolButton*>()) {
    // Hidden buttons are passed over, since a click must land on what the user could see. The
    // first match wins.
    if (button->isVisible() && plain(button->text()) == caption) {
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
  }
  // QFAIL returns from this helper only; the calling test is marked as failed but runs on to its
  // next check.
  QFAIL(qPrintable(QStringLiteral("no button %1").arg(caption)));
}

// The tokens as "kind@start+length", kinds by their initial.
QString tokensOf(const QString& line) {
  QStringList shown;
  for (const VbToken& token : vbTokens(line)) {
    static constexpr const char kinds[] = "KSCNH";
    shown << QStringLiteral("%1@%2+%3")
                 .arg(QLatin1Char(kinds[static_cast<int>(token.kind)]))
                 .arg(token.start)
                 .arg(token.length);
  }
  return shown.join(QLatin1Char(' '));
}

// The colour given to the characters of `block` from `start`, or an invalid colour.
QColor colourAt(const QTextBlock& block, int start) {
  // A syntax highlighter puts its colours in the block's layout and not in the document's own
  // character formats, so this is where to look. Only a range that begins exactly at `start`
  // counts, not one that merely covers it.
  for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
    if (range.start == start) return range.format.foreground().color();
  }
  return {};
}

// Lets pending events run, then paints at once; repaint() does not wait for the event loop as
// update() would. Lines get their colours as they come into view, so colour checks must follow a
// paint.
void drawn(CodeEditor& editor) {
  QCoreApplication::processEvents();
  editor.viewport()->repaint();
}

}  // namespace

void EditorTest::init() {
  folder_ = std::make_unique<QTemporaryDir>();
  // The list has to be emptied before the session starts, or files opened by an earlier test would
  // show up in the "Fichier" menu. The temporary QSettings writes the change back when it is
  // destroyed at the end of the statement.
  QSettings(settingsPath(), QSettings::IniFormat).remove(QStringLiteral("recentFiles"));
  startSession();
}

// The session goes first, while the folder holding its open files still exists.
void EditorTest::cleanup() {
  session_.reset();
  folder_.reset();
}

// Also called in the middle of a test to stand for the next run of the program. The old session
// must be reset before that, so that two never live at once on the same settings file.
void EditorTest::startSession() {
  session_ = std::make_unique<Session>(*Application::instance(), settingsPath());
  session_->window().show();
  session_->window().activateWindow();
  // Simulated shortcuts and focus changes work reliably only in an active window.
  QVERIFY(QTest::qWaitForWindowActive(&session_->window()));
}

// The bytes go to disk as given, so a test decides on encoding and line ends itself.
QString EditorTest::write(const QString& name, const QByteArray& bytes) {
  QString path = folder_->filePath(name);
  writeBytes(path, bytes);
  return path;
}

// Compares whole lists, so an entry added, renamed or moved in these menus must be changed here
// too.
void EditorTest::menusHoldTheirEntries() {
  MainWindow& window = session_->window();
  struct Entries {
    const char* menu;
    QStringList entries;
  };
  const Entries menus[] = {
      {"Fichier", {"Nouveau", "Ouvrir…", "Enregistrer", "Enregistrer sous…", "Fermer", "Quitter"}},
      {"Edition",
       {"Annuler", "Rétablir", "Couper", "Copier", "Coller", "Sélectionner tout", "Rechercher…", "Remplacer…",
        "Suivant", "Précédent", "Atteindre la ligne…"}},
      {"?", {"À propos d'atelier"}},
  };
  for (const Entries& expected : menus) {
    QMenu* menu = menuOf(window, text(expected.menu));
    QVERIFY2(menu, expected.menu);
    QCOMPARE(entriesOf(*menu), expected.entries);
  }
  const std::pair<const char*, const char*> shortcuts[] = {{"Nouveau", "Ctrl+N"},
                                                           {"Enregistrer sous…", "Ctrl+Shift+S"},
                                                           {"Rechercher…", "Ctrl+F"},
                                                           {"Remplacer…", "Ctrl+H"},
                                                           {"Suivant", "F3"},
                                                           {"Précédent", "Shift+F3"},
                                                           {"Atteindre la ligne…", "Ctrl+G"},
                                                           {"Couper", "Ctrl+X"},
                                                           {"Sélectionner tout", "Ctrl+A"}};
  for (const auto& [caption, keys] : shortcuts) {
    // The table does not say which menu holds a caption: "Fichier" is tried first, then "Edition",
    // and a caption found in neither fails by name.
    QAction* entry = entryOf(*menuOf(window, QStringLiteral("Fichier")), text(caption));
    if (!entry) entry = entryOf(*menuOf(window, QStringLiteral("Edition")), text(caption));
    QVERIFY2(entry, caption);
    QCOMPARE(entry->shortcut(), QKeySequence(QString::fromLatin1(keys)));
  }
  // The model holds them: an add-in sees "Nouveau" as the first control of the first menu.
  LateBound first = objectIn(objectIn(menuControl(*session_, 1).get("Controls")).get("Item", {std::int16_t{1}}));
  // Through the model the caption keeps its access-key mark, which the helpers above remove for
  // the other checks.
  QCOMPARE(*first.get("Caption").ifString(), std::string("&Nouveau"));

  // Alt and the access key open the menu.
  QMenu* file = menuOf(window, QStringLiteral("Fichier"));
  QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
  QTRY_VERIFY(file->isVisible());
  QTest::keyClick(file, Qt::Key_Escape);
  QTRY_VERIFY(!file->isVisible());
}

void EditorTest::emptyMenusAreDisabledUntilAnEntryComes() {
  MainWindow& window = session_->window();
  // The menus that already have entries in a new session; the others must start out disabled.
  const QStringList enabled = {"Fichier", "Edition", "Compléments", "?"};
  for (QAction* menu : window.menuBar()->actions()) {
    QCOMPARE(menu->isEnabled(), enabled.contains(plain(menu->text())));
  }
  // An add-in's entry in an empty menu, the eleventh included, and a code window in "Fenêtres".
  LateBound project = menuControl(*session_, 4);
  LateBound entry = objectIn(objectIn(project.get("Controls")).call("Add"));
  entry.put("Caption", "&Vérifier");
  QMenu* projectMenu = menuOf(window, QStringLiteral("Projet"));
  QVERIFY(projectMenu->menuAction()->isEnabled());
  // Deleting the only entry must disable the menu again, so the state has to follow removals as
  // well as additions.
  entry.call("Delete");
  QVERIFY(!projectMenu->menuAction()->isEnabled());

  QMenu* windows = menuOf(window, text("Fenêtres"));
  QVERIFY(!windows->menuAction()->isEnabled());
  window.openFile(write(QStringLiteral("A.bas"), "Sub A()\r\nEnd Sub\r\n"));
  QVERIFY(windows->menuAction()->isEnabled());
}

void EditorTest::newModuleIsSavedAsAFile_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QByteArray>("expected");
  QTest::addColumn<QString>("encoding");
  // Typed line feeds are written as CRLF, and the last line gets one too though none was typed
  // after it. "É" becomes C9 and "é" becomes E9.
  QTest::newRow("Windows-1252") << text("Sub Été()\nEnd Sub") << QByteArray("Sub \xC9t\xE9()\r\nEnd Sub\r\n")
                                << "Windows-1252";
  // Windows-1252 has no "Ω", so the whole file turns to UTF-8: "É" is now C3 89, and no byte order
  // mark comes first.
  QTest::newRow("UTF-8 for what Windows-1252 cannot hold")
      << text("' Été, Ω") << QByteArray("' \xC3\x89t\xC3\xA9, \xCE\xA9\r\n") << "UTF-8";
}

void EditorTest::newModuleIsSavedAsAFile() {
  QFETCH(QString, typed);
  QFETCH(QByteArray, expected);
  QFETCH(QString, encoding);
  MainWindow& window = session_->window();
  QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
  // Two new modules show the numbering. Going back to the first tab afterwards lets the test check
  // that naming and saving act on the current module, not the newest.
  QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
  QCOMPARE(window.tabs().count(), 2);
  QCOMPARE(window.tabs().tabText(0), QStringLiteral("Module1"));
  QCOMPARE(window.tabs().tabText(1), QStringLiteral("Module2"));
  window.tabs().setCurrentIndex(0);
  EditorCodeWindow& module = *window.currentWindow();
  QVERIFY(module.isUntitled());
  QCOMPARE(module.caption(), std::string("Module1"));
  // An empty module already counts one line, like an empty text document.
  QCOMPARE(module.countOfLines(), 1);
  CodeEditor& editor = *module.editor();
  editor.setFocus();
  type(editor, typed);

  // Enregistrer asks for a name, as Enregistrer sous does.
  const QString path = folder_->filePath(QStringLiteral("Essai.bas"));
  QString suggested;
  // The dialog runs its own event loop inside the key press, so the answer has to be given by a
  // callback while that press is still being handled. The result is the number of dialogs
  // answered.
  const int asked = answeringModals([&] { QTest::keyClick(&editor, Qt::Key_S, Qt::ControlModifier); },
                                    [&](QWidget& modal) {
                                      auto* dialog = qobject_cast<QFileDialog*>(&modal);
                                      QVERIFY(dialog);
                                      suggested = dialog->selectedFiles().value(0);
                                      // "fileNameEdit" is the name field in Qt's own file dialog;
                                      // a native system dialog would have no such child.
                                      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                                      QVERIFY(name);
                                      name->setText(path);
                                      // accept() is protected in QFileDialog, so it is called by
                                      // name through the meta-object.
                                      QMetaObject::invokeMethod(dialog, "accept");
                                    });
  QCOMPARE(asked, 1);
  QVERIFY2(suggested.endsWith(QStringLiteral("Module1.bas")), qPrintable(suggested));
  QCOMPARE(readBytes(path), expected);
  QVERIFY(!module.isUntitled());
  QCOMPARE(module.path(), path);
  QCOMPARE(window.tabs().tabText(0), QStringLiteral("Essai.bas"));
  QCOMPARE(editor.accessibleName(), QStringLiteral("Essai.bas"));
  // The encoding was settled by the save, from what had been typed.
  QCOMPARE(encodingName(module.module()), encoding);
  QCOMPARE(window.commands().recentFiles().files().value(0), path);

  // From then on it is that file: Ctrl+S writes it without asking.
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  type(editor, QStringLiteral("\n' fin"));
  // Any dialog that did appear would be closed and counted, so a result of 0 proves that the save
  // asked nothing.
  QCOMPARE(answeringModals([&] { QTest::keyClick(&editor, Qt::Key_S, Qt::ControlModifier); },
                           [](QWidget& modal) { modal.close(); }),
           0);
  QVERIFY(readBytes(path).endsWith("' fin\r\n"));
}

// Ignoring case, "total" occurs at 1:5, 2:1, 2:9 and, inside "subtotal", at 3:6. Each row of steps
// keeps those that its options allow and ends with the first one again, after the wrap.
void EditorTest::findWrapsAndHonoursItsOptions() {
  MainWindow& window = session_->window();
  EditorCodeWindow& module = window.openFile(
      write(QStringLiteral("Cherche.bas"), "Sub Total()\r\ntotal = Total + 1\r\n' subtotal\r\nEnd Sub\r\n"));
  CodeEditor& editor = *module.editor();
  editor.setFocus();
  FindBar& bar = window.commands().findBar();
  StatusBar& status = window.commands().statusBar();
  QTest::keyClick(&editor, Qt::Key_F, Qt::ControlModifier);
  QVERIFY(bar.isVisible());
  QCOMPARE(bar.findField().accessibleName(), QStringLiteral("Rechercher"));
  // The focus may reach the field only after some events have run, so this check retries.
  QTRY_VERIFY(bar.findField().hasFocus());
  QVERIFY(!bar.replaceField().isVisible());
  QTest::keyClicks(&bar.findField(), QStringLiteral("total"));

  struct Step {
    bool matchCase;
    bool wholeWord;
    QStringList found;  // each Enter's selection; the last one is after wrapping
  };
  const Step steps[] = {
      {false, false, {"1:5+5", "2:1+5", "2:9+5", "3:6+5", "1:5+5"}},
      {true, false, {"2:1+5", "3:6+5", "2:1+5"}},
      {true, true, {"2:1+5", "2:1+5"}},
      {false, true, {"1:5+5", "2:1+5", "2:9+5", "1:5+5"}},
  };
  for (const Step& step : steps) {
    bar.matchCaseBox().setChecked(step.matchCase);
    bar.wholeWordBox().setChecked(step.wholeWord);
    // Puts the caret back at the start, so each row's first search does not depend on where the
    // previous row stopped.
    module.setSelection({1, 1, 1, 1});
    for (qsizetype i = 0; i < step.found.size(); ++i) {
      QTest::keyClick(&bar.findField(), Qt::Key_Return);
      QCOMPARE(selectionOf(module), step.found[i]);
      const bool wrapped = i + 1 == step.found.size();
      // The message must be empty except after a wrap, so each search also clears what the one
      // before it left.
      QCOMPARE(status.message(), wrapped ? text("Recherche reprise au début du module") : QString());
    }
  }
  // Backwards with Shift+F3, past the start to the end.
  bar.matchCaseBox().setChecked(false);
  bar.wholeWordBox().setChecked(false);
  // The caret stands right before the match at 2:1, which therefore does not count as lying behind
  // it. The search goes back to 1:5, then wraps to the last match, 3:6.
  module.setSelection({2, 1, 2, 1});
  QTest::keyClick(&editor, Qt::Key_F3, Qt::ShiftModifier);
  QCOMPARE(selectionOf(module), QStringLiteral("1:5+5"));
  QTest::keyClick(&editor, Qt::Key_F3, Qt::ShiftModifier);
  QCOMPARE(selectionOf(module), QStringLiteral("3:6+5"));
  QCOMPARE(status.message(), text("Recherche reprise à la fin du module"));

  bar.findField().setText(QStringLiteral("absent"));
  QTest::keyClick(&editor, Qt::Key_F3);
  // A search that finds nothing leaves the selection where it was.
  QCOMPARE(selectionOf(module), QStringLiteral("3:6+5"));
  QCOMPARE(status.message(), text("« absent » est introuvable"));

  // Escape closes the bar and gives the focus back to the code.
  bar.findField().setFocus();
  QTest::keyClick(&bar.findField(), Qt::Key_Escape);
  QVERIFY(!bar.isVisible());
  QTRY_VERIFY(editor.hasFocus());
}

void EditorTest::replacementsAreOneUndoStepEach() {
  MainWindow& window = session_->window();
  const QString path = write(QStringLiteral("Remplace.bas"), "a = x + x\r\nb = x\r\nEnd Sub\r\n");
  EditorCodeWindow& module = window.openFile(path);
  CodeEditor& editor = *module.editor();
  const QString original = editor.toPlainText();
  editor.setFocus();
  FindBar& bar = window.commands().findBar();
  QTest::keyClick(&editor, Qt::Key_H, Qt::ControlModifier);
  QVERIFY(bar.replaceField().isVisible());
  QCOMPARE(bar.replaceField().accessibleName(), QStringLiteral("Remplacer par"));
  bar.findField().setText(QStringLiteral("x"));
  bar.replaceField().setText(QStringLiteral("yy"));

  clickButton(bar, QStringLiteral("Tout remplacer"));
  // The file ends with CRLF, yet the editor shows three lines and no empty fourth one.
  QCOMPARE(editor.toPlainText(), QStringLiteral("a = yy + yy\nb = yy\nEnd Sub"));
  QCOMPARE(window.commands().statusBar().message(), QStringLiteral("3 remplacements"));
  // The code window's module follows, as after the user's typing.
  QCOMPARE(module.line(2), std::string("b = yy"));
  // One undo must bring back all three replacements; with a step for each, part of the "yy" would
  // remain.
  editor.undo();
  QCOMPARE(editor.toPlainText(), original);

  // One: the first press finds, the second replaces and finds the next.
  module.setSelection({1, 1, 1, 1});
  clickButton(bar, QStringLiteral("Remplacer"));
  QCOMPARE(selectionOf(module), QStringLiteral("1:5+1"));
  clickButton(bar, QStringLiteral("Remplacer"));
  QCOMPARE(editor.toPlainText(), QStringLiteral("a = yy + x\nb = x\nEnd Sub"));
  QCOMPARE(selectionOf(module), QStringLiteral("1:10+1"));
  editor.undo();
  QCOMPARE(editor.toPlainText(), original);
  QTest::keyClick(&editor, Qt::Key_S, Qt::ControlModifier);
  // After replacing and undoing twice, saving must give the very bytes the file began with, final
  // line end included.
  QCOMPARE(readBytes(path), QByteArray("a = x + x\r\nb = x\r\nEnd Sub\r\n"));
}

void EditorTest::goToLineMovesTheCaret() {
  MainWindow& window = session_->window();
  QByteArray bytes;
  // 300 lines, each with its line end. The dialog's maximum must then be 300, as the final CRLF
  // does not start another line.
  for (int i = 1; i <= 300; ++i) bytes += "x = " + QByteArray::number(i) + "\r\n";
  EditorCodeWindow& module = window.openFile(write(QStringLiteral("Long.bas"), bytes));
  CodeEditor& editor = *module.editor();
  editor.setFocus();
  module.setSelection({3, 4, 3, 4});
  const auto goTo = [&](const QString& typed, bool accept) {
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) return -1;
    return answeringModals([&] { QTest::keyClick(&editor, Qt::Key_G, Qt::ControlModifier); },
                           [&](QWidget& dialog) {
                             auto* field = dialog.findChild<QSpinBox*>();
                             QVERIFY(field);
                             QCOMPARE(field->accessibleName(), QStringLiteral("Ligne"));
                             QCOMPARE(field->value(), 3);
                             QCOMPARE(field->maximum(), 300);
                             // Selects the number on offer so that typing replaces it; otherwise
                             // the digits would be added to the "3".
                             QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                             QTest::keyClicks(field, typed);
                             if (accept) {
                               QTest::keyClick(field, Qt::Key_Return);
                             } else {
                               QTest::keyClick(field, Qt::Key_Escape);
                             }
                           });
  };
  // Cancelling comes first because it must leave the caret at 3:4, which the second call relies
  // on. Confirming then moves to column 1 of the line, not to the old column.
  QCOMPARE(goTo(QStringLiteral("250"), false), 1);
  QCOMPARE(selectionOf(module), QStringLiteral("3:4+0"));
  QCOMPARE(goTo(QStringLiteral("250"), true), 1);
  QCOMPARE(selectionOf(module), QStringLiteral("250:1+0"));
  QVERIFY(editor.viewport()->rect().contains(editor.cursorRect()));
  QCOMPARE(window.commands().statusBar().position(), QStringLiteral("Ligne 250, colonne 1"));
}

void EditorTest::statusBarShowsCaretAndFile_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("encoding");
  QTest::addColumn<QString>("lineEnds");
  QTest::addColumn<int>("lastColumn");  // of line 1's end
  // A tab and a character beyond the basic plane are one column each.
  QTest::newRow("CRLF, UTF-8") << QByteArray("\tx = \"\xF0\x9F\x98\x80\" ' y\r\nEnd Sub\r\n") << "UTF-8"
                               << "CRLF" << 13;
  // The E9 bytes do not form valid UTF-8 here, so the file is read as Windows-1252. The rows with
  // nothing but ASCII show UTF-8.
  QTest::newRow("LF, Windows-1252") << QByteArray("' \xE9t\xE9\nEnd Sub\n") << "Windows-1252"
                                    << "LF" << 6;
  QTest::newRow("mixed") << QByteArray("a\r\nb\n") << "UTF-8"
                         << "mixtes" << 2;
  QTest::newRow("CR") << QByteArray("a\rb\r") << "UTF-8"
                      << "CR" << 5;
}

void EditorTest::statusBarShowsCaretAndFile() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, encoding);
  QFETCH(QString, lineEnds);
  QFETCH(int, lastColumn);
  MainWindow& window = session_->window();
  EditorCodeWindow& module = window.openFile(write(QStringLiteral("Etat.bas"), bytes));
  StatusBar& status = window.commands().statusBar();
  // The labels are found by object name, so these names are part of what the status bar must keep.
  QCOMPARE(status.findChild<QLabel*>(QStringLiteral("encoding"))->text(), encoding);
  QCOMPARE(status.findChild<QLabel*>(QStringLiteral("lineEnds"))->text(), lineEnds);
  QVERIFY(!status.findChild<QLabel*>(QStringLiteral("readOnly"))->isVisible());
  CodeEditor& editor = *module.editor();
  editor.setFocus();
  QCOMPARE(status.position(), QStringLiteral("Ligne 1, colonne 1"));
  QTest::keyClick(&editor, Qt::Key_End);
  QCOMPARE(status.position(), QStringLiteral("Ligne 1, colonne %1").arg(lastColumn));
  // The status bar and the code window's selection must count columns in the same way.
  QCOMPARE(module.selection().startColumn, lastColumn);
}

void EditorTest::readOnlyFileIsMarkedAndBeeps() {
  MainWindow& window = session_->window();
  const QString path = write(QStringLiteral("Fige.bas"), "Sub A()\r\nEnd Sub\r\n");
  // The permissions have to change before the file is opened, since the window is expected to be
  // read-only from the start.
  QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  EditorCodeWindow& module = window.openFile(path);
  QCOMPARE(window.tabs().tabText(0), QStringLiteral("Fige.bas [lecture seule]"));
  auto* readOnly = window.commands().statusBar().findChild<QLabel*>(QStringLiteral("readOnly"));
  QVERIFY(readOnly->isVisible());
  QCOMPARE(readOnly->text(), QStringLiteral("Lecture seule"));
  CodeEditor& editor = *module.editor();
  editor.setFocus();
  QSignalSpy refused(&editor, &CodeEditor::typingRefused);
  QTest::keyClick(&editor, Qt::Key_A);
  QTest::keyClick(&editor, Qt::Key_Backspace);
  QTest::keyClick(&editor, Qt::Key_Return);
  // A letter, Backspace and Return must each be refused once: a signal sent twice for one key
  // would fail as surely as a missing one.
  QCOMPARE(refused.count(), 3);
  QTest::keyClick(&editor, Qt::Key_Right);
  QTest::keyClick(&editor, Qt::Key_C, Qt::ControlModifier);
  // Moving the caret and copying change nothing in the text, so they must not count as refused
  // typing.
  QCOMPARE(refused.count(), 3);
  QCOMPARE(editor.toPlainText(), QStringLiteral("Sub A()\nEnd Sub"));

  // A writable module's tab and status say nothing of the kind.
  window.openFile(write(QStringLiteral("Libre.bas"), "Sub A()\r\n"));
  QCOMPARE(window.tabs().tabText(1), QStringLiteral("Libre.bas"));
  // The label is the same object as before; it must follow the current tab and hide when a
  // writable module comes to the front.
  QVERIFY(!readOnly->isVisible());
}

// Positions count from 0. Names and operators give no token, so only coloured parts are listed.
void EditorTest::codeIsColouredFromTheKeywordTable_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("tokens");
  QTest::newRow("keywords") << "Dim total As Long"
                            << "K@0+3 K@10+2 K@13+4";
  QTest::newRow("in any case") << "dim X as LONG"
                               << "K@0+3 K@6+2 K@9+4";
  QTest::newRow("a name that starts with a keyword") << "Function Dimension()"
                                                     << "K@0+8";
  // Doubled quotes stay inside the string, and so does the apostrophe at position 13. The string
  // runs from 4 to 16, and only the apostrophe at 18 starts the comment.
  QTest::newRow("string with doubled quotes, then a comment") << R"(x = "a ""b"" ' c" ' d)"
                                                              << "S@4+13 C@18+3";
  QTest::newRow("unterminated string") << "x = \"ouvert"
                                       << "S@4+7";
  // "Rem" takes the rest of the line, colon and "Dim" included: 14 characters from position 2.
  QTest::newRow("Rem") << "  Rem note : Dim"
                       << "C@2+14";
  QTest::newRow("Rem inside a name") << "Remarque = 1"
                                     << "N@11+1";
  // A type suffix belongs to the number: "12%" is 3 long, and "&O17&" is 5 with its closing "&".
  QTest::newRow("numbers") << "y = 1.5E3 + &H1F + 12% + .5 + &O17&"
                           << "N@4+5 N@12+4 N@19+3 N@25+2 N@30+5";
  QTest::newRow("names with digits") << "x1 = Total2"
                                     << "";
  // The line is one header token from end to end, and the quoted name gets no string token. As the
  // last row shows, this holds only when "Attribute" begins in the first column.
  QTest::newRow("attribute line") << "Attribute VB_Name = \"M\""
                                  << "H@0+23";
  QTest::newRow("header line") << "VERSION 1.0 CLASS"
                               << "H@0+17";
  QTest::newRow("indented attribute is code") << " Attribute = 1"
                                              << "N@13+1";
}

void EditorTest::codeIsColouredFromTheKeywordTable() {
  QFETCH(QString, line);
  QFETCH(QString, tokens);
  QCOMPARE(tokensOf(line), tokens);
}

void EditorTest::colouringFollowsEditsAndThePalette() {
  MainWindow& window = session_->window();
  QByteArray bytes = "Dim a As Long ' un\r\n";
  // Enough lines to keep the last one far below the visible part, so that it can be caught before
  // it is coloured.
  for (int i = 0; i < 5000; ++i) bytes += "x = " + QByteArray::number(i) + "\r\n";
  bytes += "End Sub\r\n";
  EditorCodeWindow& module = window.openFile(write(QStringLiteral("Couleurs.bas"), bytes));
  CodeEditor& editor = *module.editor();
  drawn(editor);
  const QTextDocument& document = *editor.document();
  const QTextBlock first = document.firstBlock();
  const QColor keyword = editor.highlighter().format(VbTokenKind::Keyword).foreground().color();
  const QColor comment = editor.highlighter().format(VbTokenKind::Comment).foreground().color();
  QCOMPARE(keyword, editor.palette().color(QPalette::Link));
  QCOMPARE(colourAt(first, 0), keyword);
  QCOMPARE(colourAt(first, 14), comment);
  // Lines out of sight are coloured once they come into view, no sooner.
  const QTextBlock last = document.lastBlock();
  // Must be checked before the caret moves there, as the move scrolls the line into view.
  QVERIFY(last.layout()->formats().isEmpty());
  editor.setTextCursor(QTextCursor(last));
  drawn(editor);
  QCOMPARE(colourAt(last, 0), keyword);
  // Colouring must not count as an edit, or opening a file would be enough to be asked about
  // saving it.
  QVERIFY(!module.isModified());

  // A typed keyword takes its colour.
  editor.setTextCursor(QTextCursor(document.findBlockByNumber(4998)));
  editor.setFocus();
  type(editor, QStringLiteral("ReDim "));
  drawn(editor);
  QCOMPARE(colourAt(document.findBlockByNumber(4998), 0), keyword);

  // A dark palette: light colours on the dark ground.
  QPalette dark = editor.palette();
  dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
  dark.setColor(QPalette::Text, QColor(0xD4, 0xD4, 0xD4));
  dark.setColor(QPalette::Link, QColor(0x56, 0x9C, 0xD6));
  // Only the palette changes, not the text, so the highlighter has to notice this by itself and
  // colour the lines again.
  editor.setPalette(dark);
  drawn(editor);
  QCOMPARE(colourAt(document.findBlockByNumber(4998), 0), QColor(0x56, 0x9C, 0xD6));
  const QColor darkComment = editor.highlighter().format(VbTokenKind::Comment).foreground().color();
  // The keyword colour is the palette's link colour and can be compared exactly. For comments only
  // the direction is fixed: lighter than before, and lighter than the dark ground. `comment` is a
  // copy taken under the first palette.
  QVERIFY(darkComment.lightness() > comment.lightness());
  QVERIFY(darkComment.lightness() > dark.color(QPalette::Base).lightness());
}

void EditorTest::recentFilesAreRemembered() {
  MainWindow& window = session_->window();
  QStringList paths;
  // Twelve files, two more than the list holds: a.bas and b.bas must drop out, leaving l.bas first
  // and c.bas tenth.
  for (char name = 'a'; name <= 'l'; ++name) {
    paths << write(QString(QLatin1Char(name)) + QStringLiteral(".bas"), "Sub A()\r\n");
    window.openFile(paths.last());
  }
  QStringList expected = {"Nouveau", "Ouvrir…", "Enregistrer", "Enregistrer sous…", "Fermer"};
  // The newest file, paths[11], is number 1. After the five fixed entries, expected[5] is
  // therefore paths[11] and expected[7] is paths[9].
  for (int i = 0; i < 10; ++i) expected << QStringLiteral("%1 %2").arg(i + 1).arg(paths[11 - i]);
  expected << QStringLiteral("Quitter");
  QCOMPARE(entriesOf(*menuOf(window, QStringLiteral("Fichier"))), expected);

  // The next run lists them too; choosing one opens it.
  session_.reset();
  // The file goes while no session runs. The new menu must still list it, since the check below
  // expects the same entries as before; its absence shows only when it is chosen.
  QVERIFY(QFile::remove(paths[10]));
  startSession();
  MainWindow& again = session_->window();
  QCOMPARE(entriesOf(*menuOf(again, QStringLiteral("Fichier"))), expected);
  QVERIFY(choose(again, QStringLiteral("Fichier"), expected[7]));
  QTRY_COMPARE(again.tabs().count(), 1);
  QCOMPARE(again.currentWindow()->path(), paths[9]);
  // Opening an old entry moves it to the front of the list.
  QCOMPARE(again.commands().recentFiles().files().value(0), paths[9]);

  // One that is gone is reported, naming it, and leaves the list.
  const QStringList now = entriesOf(*menuOf(again, QStringLiteral("Fichier")));
  const auto listed = std::find_if(now.begin(), now.end(), [&](const QString& e) { return e.endsWith(paths[10]); });
  QVERIFY(listed != now.end());
  const QString& gone = *listed;
  const QStringList messages = answeringMessages([&] { QVERIFY(choose(again, QStringLiteral("Fichier"), gone)); });
  QCOMPARE(messages.size(), 1);
  QCOMPARE(messages[0], text("« %1 » : impossible de l'ouvrir : fichier ou dossier introuvable").arg(paths[10]));
  QVERIFY(!entryOf(*menuOf(again, QStringLiteral("Fichier")), gone));
  QVERIFY(!again.commands().recentFiles().files().contains(paths[10]));
}

void EditorTest::toolAndCodeWindowsAreListed() {
  MainWindow& window = session_->window();
  const automation::Status status =
      session_->environment().connect(fixture_addin::first, environment::ConnectMode::AfterStartup);
  QVERIFY2(status, status.description().c_str());
  QMenu* view = menuOf(window, QStringLiteral("Affichage"));
  QVERIFY(view->menuAction()->isEnabled());
  QAction* panel = entryOf(*view, text(fixture_addin::firstWindow));
  QVERIFY(panel);
  QVERIFY(panel->isCheckable());
  // The check mark must agree with the environment's own flag, whichever state the add-in's window
  // starts in.
  QCOMPARE(panel->isChecked(), session_->environment().toolWindows().front().visible);
  const environment::ToolWindowId id = session_->environment().toolWindows().front().id;
  session_->environment().setToolWindowVisible(id, true);
  QVERIFY(entryOf(*view, text(fixture_addin::firstWindow))->isChecked());
  // The window's visibility is changed in three ways: through the environment, by closing the dock
  // itself and from the menu. The check mark must follow each of them.
  window.docks().dock(id)->close();
  QVERIFY(!entryOf(*view, text(fixture_addin::firstWindow))->isChecked());
  QVERIFY(choose(window, QStringLiteral("Affichage"), text(fixture_addin::firstWindow)));
  QTRY_VERIFY(window.docks().dock(id)->isVisible());
  QVERIFY(entryOf(*view, text(fixture_addin::firstWindow))->isChecked());

  window.openFile(write(QStringLiteral("A.bas"), "Sub A()\r\n"));
  window.openFile(write(QStringLiteral("B.bas"), "Sub B()\r\n"));
  QMenu* windows = menuOf(window, text("Fenêtres"));
  // The numbers follow the order of the tabs, and the file opened last is the current one, hence
  // the checked one.
  QCOMPARE(entriesOf(*windows), QStringList({"1 A.bas", "2 B.bas"}));
  QVERIFY(entryOf(*windows, QStringLiteral("2 B.bas"))->isChecked());
  QVERIFY(choose(window, text("Fenêtres"), QStringLiteral("1 A.bas")));
  // The check marks are read only once the tab has changed, which may take some events.
  QTRY_COMPARE(window.tabs().currentIndex(), 0);
  QVERIFY(entryOf(*windows, QStringLiteral("1 A.bas"))->isChecked());
  QVERIFY(!entryOf(*windows, QStringLiteral("2 B.bas"))->isChecked());
}

void EditorTest::editEntriesActOnTheFocusedText() {
  MainWindow& window = session_->window();
  EditorCodeWindow& module = window.openFile(write(QStringLiteral("Copie.bas"), "Sub A()\r\nEnd Sub\r\n"));
  CodeEditor& editor = *module.editor();
  editor.setFocus();
  QVERIFY(choose(window, QStringLiteral("Edition"), text("Sélectionner tout")));
  QTRY_VERIFY(editor.textCursor().hasSelection());
  QVERIFY(choose(window, QStringLiteral("Edition"), QStringLiteral("Copier")));
  // The clipboard text has plain line feeds, as the editor holds it, and not the CRLF of the file.
  QTRY_COMPARE(QApplication::clipboard()->text(), QStringLiteral("Sub A()\nEnd Sub"));

  // In the find bar's field, they act on the field.
  window.commands().findBar().open(false);
  QLineEdit& field = window.commands().findBar().findField();
  field.setText(QStringLiteral("cherche"));
  field.setFocus();
  field.selectAll();
  QVERIFY(choose(window, QStringLiteral("Edition"), QStringLiteral("Couper")));
  QTRY_COMPARE(QApplication::clipboard()->text(), QStringLiteral("cherche"));
  QCOMPARE(field.text(), QString());
  // The whole code is still selected from the first part, so a cut that went to the editor instead
  // of the field would empty it and be seen here.
  QCOMPARE(editor.toPlainText(), QStringLiteral("Sub A()\nEnd Sub"));
}

void EditorTest::aboutShowsTheVersion() {
  const QStringList messages =
      answeringMessages([&] { QVERIFY(choose(session_->window(), QStringLiteral("?"), text("À propos d'atelier"))); });
  QCOMPARE(messages.size(), 1);
  QVERIFY2(messages[0].startsWith(QStringLiteral("atelier ") + QLatin1String(kt::version)), qPrintable(messages[0]));
}

// These captions come from Qt itself, so they are French only if Qt's own translations are loaded
// too.
void EditorTest::qtTextsAreFrench() {
  QLineEdit field;
  const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
  // Qt may put the shortcut after a tab in the caption; only the part before the tab is compared.
  QCOMPARE(plain(menu->actions().first()->text()).section(QLatin1Char('\t'), 0, 0), QStringLiteral("Annuler"));
  QDialogButtonBox buttons(QDialogButtonBox::Cancel);
  QCOMPARE(plain(buttons.button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Annuler"));
}

}  // namespace atelier::testing

namespace atelier::testing {

// The file holds E9 and is opened as Windows-1252. Unlike a new module, which turns to UTF-8 when
// it has to, an existing file keeps its encoding, so the save is refused and the message gives the
// line and the character.
void EditorTest::failuresAreFrenchAndNameTheFile() {
  MainWindow& window = session_->window();
  const QString path = write(QStringLiteral("Ancien.bas"), "' caf\xE9\r\n");
  EditorCodeWindow& module = window.openFile(path);
  CodeEditor& editor = *module.editor();
  editor.setFocus();
  QTest::keyClick(&editor, Qt::Key_End);
  type(editor, text(" 中"));
  const QStringList messages = answeringMessages([&] { QTest::keyClick(&editor, Qt::Key_S, Qt::ControlModifier); });
  QCOMPARE(messages,
           QStringList(text("« %1 » : la ligne de code 1 contient le caractère U+4E2D, que Windows-1252 ne peut pas "
                            "contenir")
                           .arg(path)));
  // The refusal must come before anything is written: the file keeps its old bytes, and the module
  // stays marked as changed so that the typing is not lost on closing.
  QCOMPARE(readBytes(path), QByteArray("' caf\xE9\r\n"));
  QVERIFY(module.isModified());

  // These errors are built by hand, without a file on disk, to check the wording alone. Each
  // lambda sets the one detail its message needs: the offset 173 appears in the text, and EACCES
  // becomes "permission refusée".
  const std::pair<environment::ModuleFileError, const char*> cases[] = {
      {{"/m/A.bas", environment::ModuleFileFailure::HoldsNul,
        [] {
          environment::ModuleFileFailureDetails d;
          d.offset = 173;
          return d;
        }()},
       "« /m/A.bas » : il contient un octet nul (à la position 173), ce n'est pas un module"},
      {{"/m/B.bas", environment::ModuleFileFailure::IsDirectory}, "« /m/B.bas » : c'est un dossier"},
      {{"/m/C.bas", environment::ModuleFileFailure::MayNotBeWritten,
        [] {
          environment::ModuleFileFailureDetails d;
          d.systemError = EACCES;
          return d;
        }()},
       "« /m/C.bas » : écriture interdite, le fichier est laissé tel quel : permission refusée"},
  };
  for (const auto& [error, expected] : cases) QCOMPARE(failureText(error), text(expected));
}

}  // namespace atelier::testing
