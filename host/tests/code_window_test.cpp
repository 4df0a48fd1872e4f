/*
 * Opens module files in a real main window, changes them by key presses, by the environment's code
 * window or by both, and compares what the editor shows, what the code window reports and what
 * bytes end up on disk. Lines and columns count from 1 and cover the code lines only, so they
 * differ from the line numbers of the file. Each test gets its own folder and Session from init,
 * and cleanup takes them down again. Tests that raise a question or a dialog run the menu choice
 * inside answeringMessages or answeringModals, which deal with it while the choice is still
 * running.
 */
#include "code_window_test.h"

#include <QFile>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>

#include "application.h"
#include "automation/late_bound.h"
#include "code_editor.h"
#include "code_window.h"
#include "dock_view.h"
#include "environment/memory_environment.h"
#include "main_window.h"
#include "test_support.h"

// Lets a Selection travel through QVariant as a column of test data. The macro has to stand
// outside every namespace.
Q_DECLARE_METATYPE(environment::Selection)

namespace atelier::testing {
namespace {

// A class module as kept on disk by the platform: a header with its block, Attribute lines among
// the code, CR LF line ends and Windows-1252 bytes (0x81 is one that the code page leaves
// undefined).
const QByteArray kClassFile = QByteArray(
    "VERSION 1.0 CLASS\r\n"
    "BEGIN\r\n"
    "  MultiUse = -1  'True\r\n"
    "END\r\n"
    "Attribute VB_Name = \"Compte\"\r\n"
    "Attribute VB_Exposed = False\r\n"
    "Option Explicit\r\n"
    "' Cr\xE9\xE9 pour l'essai : \xE9t\xE9, \x80 et \x81\r\n"
    "Public Sub D\xE9poser(ByVal montant As Currency)\r\n"
    "Attribute D\xE9poser.VB_Description = \"D\xE9p\xF4t\"\r\n"
    "solde = solde + montant\r\n"
    "End Sub\r\n");

const QByteArray kModule = "Attribute VB_Name = \"Module1\"\r\nSub A()\r\nx = 1\r\nEnd Sub\r\n";

CodeEditor& editorOf(EditorCodeWindow& window) { return *window.editor(); }

// Types `text` at line `line`, column `column` (from 1) of the editor, a line feed as Return.
void typeAt(CodeEditor& editor, int line, int column, const QString& text) {
  QTextCursor cursor(editor.document()->findBlockByNumber(line - 1));
  cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column - 1);
  editor.setTextCursor(cursor);
  for (const QChar c : text) {
    if (c == QLatin1Char('\n')) {
      QTest::keyClick(&editor, Qt::Key_Return);
    } else if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
      QTest::keyClick(&editor, c.toLatin1());
    } else {
      // Anything outside printable ASCII goes as text on an unknown key, so that no key code is
      // needed for it. The loop takes one UTF-16 unit at a time, so an emoji would arrive as two
      // halves.
      QTest::sendKeyEvent(QTest::Click, &editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
}

// Reads the text back one line at a time through the interface, so it serves the editor's window
// and the in-memory one alike. With no lines the result is empty, not one empty string.
std::vector<std::string> linesOf(environment::CodeWindow& window) {
  std::vector<std::string> lines;
  for (std::int32_t i = 1; i <= window.countOfLines(); ++i) lines.push_back(window.line(i));
  return lines;
}

}  // namespace

void CodeWindowTest::init() {
  // Qt Test calls init before each test function and again for each data row, so no row sees files
  // or windows left by another.
  folder_ = std::make_unique<QTemporaryDir>();
  session_ = std::make_unique<Session>(*Application::instance(), settingsPath());
  session_->window().show();
  // Shortcuts reach the active window only.
  session_->window().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&session_->window()));
}

void CodeWindowTest::cleanup() {
  // Many tests leave a changed window behind; a question on closing would wait here for an answer
  // that nobody gives.
  session_->window().setAskBeforeClosing(false);
  // The session goes before the folder, as its windows still stand for files in there.
  session_.reset();
  folder_.reset();
}

QString CodeWindowTest::write(const QString& name, const QByteArray& bytes) {
  QString path = folder_->filePath(name);
  writeBytes(path, bytes);
  return path;
}

void CodeWindowTest::showsTheCodeLinesOnly() {
  EditorCodeWindow& window = session_->window().openFile(write(QStringLiteral("Compte.cls"), kClassFile));
  CodeEditor& editor = editorOf(window);
  QCOMPARE(editor.toPlainText(), QStringLiteral("Option Explicit\n"
                                                "' Créé pour l'essai : été, € et \u0081\n"
                                                "Public Sub Déposer(ByVal montant As Currency)\n"
                                                "solde = solde + montant\n"
                                                "End Sub"));
  QCOMPARE(editor.accessibleName(), QStringLiteral("Compte.cls"));
  // The font asked for need not carry the flag even if the one Qt resolved it to is fixed pitch,
  // so either answer will do.
  QVERIFY(editor.font().fixedPitch() || QFontInfo(editor.font()).fixedPitch());
  QCOMPARE(editor.tabStopDistance(), 4 * QFontMetricsF(editor.font()).horizontalAdvance(QLatin1Char(' ')));
  QCOMPARE(window.countOfLines(), 5);
  QCOMPARE(window.line(3), std::string("Public Sub Déposer(ByVal montant As Currency)"));
}

void CodeWindowTest::savesByteForByte_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("line");
  QTest::addColumn<int>("column");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QByteArray>("expected");

  QTest::newRow("unchanged") << kClassFile << 1 << 1 << QString() << kClassFile;
  QTest::newRow("a code line among hidden ones") << kClassFile << 4 << 1 << QStringLiteral("' ")
                                                 << QByteArray(kClassFile).replace("solde = solde", "' solde = solde");
  // What is typed goes back in the file's own encoding.
  QTest::newRow("typed into a Windows-1252 file")
      << kClassFile << 1 << 16 << QStringLiteral(" ' à")
      << QByteArray(kClassFile).replace("Option Explicit", "Option Explicit ' \xE0");
  QTest::newRow("a line typed after the header")
      << kClassFile << 1 << 1 << QStringLiteral("' en t\u00EAte\n")
      << QByteArray(kClassFile).replace("Option Explicit\r\n", "' en t\xEAte\r\nOption Explicit\r\n");
  // The literal is split after the mark because a hex escape takes in every hex digit that
  // follows, and the "A" of "Attribute" is one.
  const QByteArray utf8 =
      "\xEF\xBB\xBF"
      "Attribute VB_Name = \"M\"\nSub A()\n  x = \"\xC3\xA9\"\nEnd Sub";
  // Column 8 is the end of "End Sub". The new line takes the file's LF, and the file still ends
  // without a line end.
  QTest::newRow("UTF-8 with a byte order mark, LF, no last line end")
      << utf8 << 3 << 8 << QStringLiteral("\n' fin") << QByteArray(utf8 + "\n' fin");
  // Six backspaces from the end of "x = 1": five empty the line and the sixth joins it to "Sub
  // A()".
  QTest::newRow("a line deleted") << kModule << 2 << 1 << QStringLiteral("\b\b\b\b\b\b")
                                  << QByteArray("Attribute VB_Name = \"Module1\"\r\nSub A()\r\nEnd Sub\r\n");
}

void CodeWindowTest::savesByteForByte() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, line);
  QFETCH(int, column);
  QFETCH(QString, typed);
  QFETCH(QByteArray, expected);
  const QString path = write(QStringLiteral("Essai.cls"), bytes);
  EditorCodeWindow& window = session_->window().openFile(path);
  CodeEditor& editor = editorOf(window);
  // In such a row only the number of backspaces counts; the column is not used.
  if (typed.startsWith(QLatin1Char('\b'))) {
    // Backspaces at the start of the next line join it to this one, emptied first.
    QTextCursor cursor(editor.document()->findBlockByNumber(line - 1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor.setTextCursor(cursor);
    for (int i = 0; i < typed.size(); ++i) QTest::keyClick(&editor, Qt::Key_Backspace);
  } else if (!typed.isEmpty()) {
    typeAt(editor, line, column, typed);
  }
  editor.setFocus();
  // Saves by the shortcut and not by window.save(), so the menu entry and the choice of the active
  // window are covered as well.
  QTest::keyClick(&editor, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(readBytes(path), expected);
  QVERIFY(!window.isModified());
}

void CodeWindowTest::readOnlyFileOpensReadOnly() {
  const QString path = write(QStringLiteral("Fige.bas"), kModule);
  QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  EditorCodeWindow& window = session_->window().openFile(path);
  QVERIFY(window.readOnly());
  QVERIFY(editorOf(window).isReadOnly());
  QVERIFY(session_->window().tabs().tabToolTip(0).contains(QStringLiteral("lecture seule")));

  // The window just opened is the active one, so ActiveCodePane leads to its module, by the
  // late-bound route an add-in would take.
  automation::LateBound vbe(session_->environment().vbe());
  automation::LateBound pane(vbe.get("ActiveCodePane").ifObject()->query<automation::Dispatch>());
  automation::LateBound module(pane.get("CodeModule").ifObject()->query<automation::Dispatch>());
  try {
    module.call("ReplaceLine", {1, "x"});
    QFAIL("a read-only module took a replacement");
  } catch (const automation::Error& e) {
    // The refusal has to reach the caller as an automation error, and the check below shows that
    // the file kept its bytes.
    QCOMPARE(e.code(), 70);
  }
  QCOMPARE(readBytes(path), kModule);

  // A character at which the editor would break the line: read-only, so that nothing is lost.
  EditorCodeWindow& odd =
      session_->window().openFile(write(QStringLiteral("Paragraphe.bas"), QByteArray("Sub A()\r\n' un\xE2\x80\xA9"
                                                                                     "deux\r\nEnd Sub\r\n")));
  QVERIFY(odd.readOnly());
  QVERIFY(odd.readOnlyReason().contains(QStringLiteral("U+2029")));
  // CR LF alone divides the lines here. QTextDocument treats U+2029 as a paragraph separator and
  // would make a fourth block of it.
  QCOMPARE(odd.countOfLines(), 3);
}

void CodeWindowTest::editsThroughTheCodeWindow() {
  // The in-memory code window is the model's own reading of the same edits.
  environment::MemoryCodeWindow expected("Compte.cls", std::string_view(kClassFile.constData(), kClassFile.size()));
  const QString path = write(QStringLiteral("Compte.cls"), kClassFile);
  EditorCodeWindow& window = session_->window().openFile(path);
  const std::vector<std::string> two = {"' un", "' deux"};
  // Each edit works on the result of the one before, so their order matters: the first four take
  // the count from 5 to 5, 7, 9 and 7. Inserting at countOfLines() + 1 appends.
  const std::vector<std::function<void(environment::CodeWindow&)>> edits = {
      [](environment::CodeWindow& w) { w.replaceLine(4, "solde = 0"); },
      [&](environment::CodeWindow& w) { w.insertLines(1, two); },
      [&](environment::CodeWindow& w) { w.insertLines(w.countOfLines() + 1, two); },
      [](environment::CodeWindow& w) { w.deleteLines(2, 2); },
      // Would read back as a hidden line: stored repaired.
      [](environment::CodeWindow& w) { w.replaceLine(2, "Attribute solde.VB_Description = \"x\""); },
      [](environment::CodeWindow& w) { w.deleteLines(w.countOfLines(), 1); },
      [](environment::CodeWindow& w) { w.replaceLine(1, "' été \t€"); },
  };
  for (const auto& edit : edits) {
    edit(expected);
    edit(window);
    // Compared after each edit, so a failure points at the first edit where the two windows part.
    // The editor's text is checked too, as it could differ from what the window reports.
    QCOMPARE(linesOf(window), linesOf(expected));
    QStringList shown;
    for (const std::string& line : linesOf(expected)) shown << QString::fromStdString(line);
    QCOMPARE(editorOf(window).toPlainText(), shown.join(QLatin1Char('\n')));
  }
  window.save();
  // The hidden lines show up in neither comparison above; only the saved bytes prove that they
  // stayed in place.
  QCOMPARE(readBytes(path).toStdString(), expected.write());

  // Every line gone is no line at all; a line inserted then is the only one.
  window.deleteLines(1, window.countOfLines());
  QCOMPARE(window.countOfLines(), 0);
  // An empty QTextDocument still has one block, so the count of 0 cannot be the editor's block
  // count.
  QVERIFY(editorOf(window).document()->isEmpty());
  const std::vector<std::string> one = {"Sub B()"};
  window.insertLines(1, one);
  QCOMPARE(linesOf(window), one);
  QCOMPARE(editorOf(window).toPlainText(), QStringLiteral("Sub B()"));
}

void CodeWindowTest::editsFollowWhatTheUserTyped() {
  const QString path = write(QStringLiteral("Module1.bas"), kModule);
  EditorCodeWindow& window = session_->window().openFile(path);
  typeAt(editorOf(window), 1, 1, QStringLiteral("' nouveau\n"));
  QCOMPARE(window.countOfLines(), 4);
  QCOMPARE(window.line(3), std::string("x = 1"));
  window.replaceLine(3, "x = 2");
  QCOMPARE(editorOf(window).toPlainText(), QStringLiteral("' nouveau\nSub A()\nx = 2\nEnd Sub"));
  window.save();
  QCOMPARE(readBytes(path),
           QByteArray("Attribute VB_Name = \"Module1\"\r\n' nouveau\r\nSub A()\r\nx = 2\r\nEnd Sub\r\n"));
}

void CodeWindowTest::carriageReturnInsideALine() {
  const QByteArray bytes = "Sub A()\r\nx = 1\ry = 2\r\nEnd Sub\r\n";
  const QString path = write(QStringLiteral("Retour.bas"), bytes);
  EditorCodeWindow& window = session_->window().openFile(path);
  // A lone CR does not end a line. The editor shows the visible sign U+240D in its place, while
  // line() gives back the real character.
  QCOMPARE(editorOf(window).blockCount(), 3);
  QCOMPARE(editorOf(window).document()->findBlockByNumber(1).text(), QStringLiteral("x = 1\u240Dy = 2"));
  QCOMPARE(window.line(2), std::string("x = 1\ry = 2"));
  // Edits another line, so that the save rewrites the file while the CR must come through as it
  // was.
  typeAt(editorOf(window), 3, 8, QStringLiteral(" ' fin"));
  window.save();
  QCOMPARE(readBytes(path), QByteArray("Sub A()\r\nx = 1\ry = 2\r\nEnd Sub ' fin\r\n"));
}

void CodeWindowTest::manyReplacementsAreOneUndoStep() {
  constexpr int kLines = 20000;
  QByteArray bytes = "Attribute VB_Name = \"Grand\"\r\n";
  // The Attribute line is hidden, so code line i reads "x = i".
  for (int i = 1; i <= kLines; ++i) bytes += "x = " + QByteArray::number(i) + "\r\n";
  EditorCodeWindow& window = session_->window().openFile(write(QStringLiteral("Grand.bas"), bytes));
  QTextDocument& document = *editorOf(window).document();
  const QString before = document.toPlainText();
  // Loading the text must not count as an edit, or the user could undo the file's own content
  // away.
  QVERIFY(!document.isUndoAvailable());

  // How fast this is, bench_atelier measures; here, that it all lands as one step.
  {
    Application::ActionScope action(*Application::instance());
    // Each call is an edit of its own; the scope around the loop is what makes 20000 of them one
    // step.
    for (int i = 1; i <= kLines; ++i) window.replaceLine(i, "\t" + window.line(i));
  }
  QCOMPARE(document.findBlockByNumber(kLines - 1).text(), QStringLiteral("\tx = 20000"));
  // One step: a single undo gives the text back and leaves nothing to undo.
  document.undo();
  QCOMPARE(document.toPlainText(), before);
  QVERIFY(!document.isUndoAvailable());
  // The undo went to the document directly, and the code window has to follow it.
  QCOMPARE(window.line(kLines), std::string("x = 20000"));
}

void CodeWindowTest::selectionCountsCharacters_data() {
  QTest::addColumn<int>("anchor");
  QTest::addColumn<int>("position");
  QTest::addColumn<environment::Selection>("expected");
  // The text is "Sub A()\n\tab😀cd\nEnd Sub": line 2 starts at 8, the emoji is two UTF-16 units.
  QTest::newRow("caret after a wide character") << 13 << 13 << environment::Selection{2, 5, 2, 5};
  QTest::newRow("made backwards") << 15 << 0 << environment::Selection{1, 1, 2, 7};
  QTest::newRow("made forwards") << 4 << 19 << environment::Selection{1, 5, 3, 4};
  QTest::newRow("a tab is one column") << 8 << 9 << environment::Selection{2, 1, 2, 2};
}

void CodeWindowTest::selectionCountsCharacters() {
  QFETCH(int, anchor);
  QFETCH(int, position);
  QFETCH(environment::Selection, expected);
  // The literal is split before "cd" because both letters are hex digits and would be read into
  // the escape.
  EditorCodeWindow& window =
      session_->window().openFile(write(QStringLiteral("Choix.bas"), QByteArray("Sub A()\r\n\tab\xF0\x9F\x98\x80"
                                                                                "cd\r\nEnd Sub\r\n")));
  QTextCursor cursor(editorOf(window).document());
  cursor.setPosition(anchor);
  cursor.setPosition(position, QTextCursor::KeepAnchor);
  editorOf(window).setTextCursor(cursor);
  const environment::Selection got = window.selection();
  QCOMPARE(std::tie(got.startLine, got.startColumn, got.endLine, got.endColumn),
           std::tie(expected.startLine, expected.startColumn, expected.endLine, expected.endColumn));

  // Drops the selection made above; otherwise the check below would pass even if setSelection did
  // nothing.
  editorOf(window).moveCursor(QTextCursor::End);
  window.setSelection(expected);
  const environment::Selection back = window.selection();
  QCOMPARE(std::tie(back.startLine, back.startColumn, back.endLine, back.endColumn),
           std::tie(expected.startLine, expected.startColumn, expected.endLine, expected.endColumn));
}

void CodeWindowTest::closingAChangedWindowAsks_data() {
  QTest::addColumn<QString>("answer");
  QTest::addColumn<bool>("closed");
  QTest::addColumn<bool>("saved");
  QTest::newRow("Annuler") << "Annuler" << false << false;
  QTest::newRow("Non") << "Non" << true << false;
  QTest::newRow("Oui") << "Oui" << true << true;
}

void CodeWindowTest::closingAChangedWindowAsks() {
  QFETCH(QString, answer);
  QFETCH(bool, closed);
  QFETCH(bool, saved);
  const QString path = write(QStringLiteral("Module1.bas"), kModule);
  MainWindow& main = session_->window();
  // Typing is what makes the window a changed one; without it there would be nothing to ask.
  typeAt(editorOf(main.openFile(path)), 2, 1, QStringLiteral("' "));
  const QStringList asked =
      answeringMessages([&] { QVERIFY(choose(main, QStringLiteral("Fichier"), QStringLiteral("Fermer"))); }, answer);
  // A failed QVERIFY inside the lambda returns from the lambda only, so the number of questions is
  // checked out here.
  QCOMPARE(asked.size(), 1);
  QVERIFY(asked[0].contains(QStringLiteral("Module1.bas")));
  QCOMPARE(main.tabs().count(), closed ? 0 : 1);
  // Only "Oui" writes the file. "Annuler" and "Non" both leave the old bytes and differ in whether
  // the tab goes.
  QCOMPARE(readBytes(path), saved ? QByteArray(kModule).replace("x = 1", "' x = 1") : kModule);
  // This was the only window, so the model has no active one exactly when it closed.
  QCOMPARE(session_->environment().activeCodeWindow() == nullptr, closed);
}

void CodeWindowTest::quittingAsksAboutEachChangedWindow_data() {
  QTest::addColumn<QString>("answer");
  QTest::addColumn<int>("questions");
  QTest::addColumn<bool>("quits");
  QTest::newRow("Annuler stops at the first") << "Annuler" << 1 << false;
  QTest::newRow("Non to each") << "Non" << 2 << true;
}

void CodeWindowTest::quittingAsksAboutEachChangedWindow() {
  QFETCH(QString, answer);
  QFETCH(int, questions);
  QFETCH(bool, quits);
  MainWindow& main = session_->window();
  for (const char* name : {"Un.bas", "Deux.bas", "Trois.bas"}) {
    EditorCodeWindow& window = main.openFile(write(QString::fromLatin1(name), kModule));
    // "Deux.bas" stays unchanged, so quitting has two windows of the three to ask about: 2
    // questions under "Non", and 1 under "Annuler", which ends the round.
    if (window.fileName() != QStringLiteral("Deux.bas")) typeAt(editorOf(window), 1, 1, QStringLiteral("' "));
  }
  const QStringList asked =
      answeringMessages([&] { QVERIFY(choose(main, QStringLiteral("Fichier"), QStringLiteral("Quitter"))); }, answer);
  QCOMPARE(asked.size(), questions);
  QVERIFY(asked[0].contains(QStringLiteral("Un.bas")));
  QCOMPARE(main.isVisible(), !quits);
  // Neither answer saves, so the typed text must not reach the disk.
  QCOMPARE(readBytes(folder_->filePath(QStringLiteral("Un.bas"))), kModule);
}

void CodeWindowTest::titleShowsTheChangeMark() {
  MainWindow& main = session_->window();
  QCOMPARE(main.windowTitle(), QStringLiteral("atelier"));
  EditorCodeWindow& window = main.openFile(write(QStringLiteral("Module1.bas"), kModule));
  // windowTitle() returns the raw title. Qt shows "[*]" as a star or as nothing, depending on
  // isWindowModified; a tab has no such placeholder, so its text carries the star itself.
  QCOMPARE(main.windowTitle(), QStringLiteral("Module1.bas[*] — atelier"));
  QVERIFY(!main.isWindowModified());
  typeAt(editorOf(window), 1, 1, QStringLiteral("x"));
  QVERIFY(main.isWindowModified());
  QCOMPARE(main.tabs().tabText(0), QStringLiteral("Module1.bas *"));
  QTest::keyClick(&editorOf(window), Qt::Key_S, Qt::ControlModifier);
  QVERIFY(!main.isWindowModified());
  QCOMPARE(main.tabs().tabText(0), QStringLiteral("Module1.bas"));
}

void CodeWindowTest::activeWindowIsTheCurrentTab() {
  MainWindow& main = session_->window();
  environment::Environment& model = session_->environment();
  QCOMPARE(model.activeCodeWindow(), nullptr);
  EditorCodeWindow& first = main.openFile(write(QStringLiteral("Un.bas"), kModule));
  EditorCodeWindow& second = main.openFile(write(QStringLiteral("Deux.bas"), kModule));
  QCOMPARE(model.activeCodeWindow(), &second);
  main.tabs().setCurrentIndex(0);
  QCOMPARE(model.activeCodeWindow(), &first);
  // The focus in a dialog leaves it as it is.
  const int opened = answeringModals(
      [&] { QVERIFY(choose(main, QStringLiteral("Compléments"), QStringLiteral("Gestionnaire de compléments…"))); },
      [&](QWidget& dialog) {
        // Makes sure that the focus really has left the editor, or the next check would prove
        // nothing.
        QVERIFY(dialog.isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == &dialog);
        QCOMPARE(model.activeCodeWindow(), &first);
        // Ends the dialog's modal loop, without which the menu choice would not return.
        dialog.close();
      });
  // Without this count the checks in the lambda could go unrun and the test would still pass.
  QCOMPARE(opened, 1);
  QCOMPARE(model.activeCodeWindow(), &first);
  // Closing the current tab hands the active place to the one that is left.
  main.close(first);
  QCOMPARE(model.activeCodeWindow(), &second);
  main.close(second);
  QCOMPARE(model.activeCodeWindow(), nullptr);
}

}  // namespace atelier::testing
