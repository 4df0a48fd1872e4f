/*
 * Drives the editor's main window while its files change on disk, and checks the questions asked,
 * the bytes left and the state of the tab after a save or a return of focus. init() gives each
 * test a new folder and a Session with an active window. A typical test writes a module with
 * write(), opens it, types with typeAtStart(), alters the file behind the editor's back, then acts
 * through saveWithCtrlS() or regainFocus(). scriptFor() replaces the question boxes by a
 * ScriptedAsker that shares a Script with the test, and has to run before the act that may ask.
 * The waits of 10 ms give later writes file times that differ.
 */
#include "file_guard_test.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <utility>

#include "application.h"
#include "code_editor.h"
#include "code_window.h"
#include "dock_view.h"
#include "file_guard.h"
#include "main_window.h"
#include "test_support.h"

namespace atelier::testing {
namespace {

using Modified = ConflictAsker::Modified;

const QByteArray kModule = "Attribute VB_Name = \"Module1\"\r\nSub A()\r\nx = 1\r\nEnd Sub\r\n";
// What the editor holds once "' " is typed at the start of its second line.
const QByteArray kEdited = QByteArray(kModule).replace("x = 1", "' x = 1");

// The answers that a test gives, and the questions asked.
struct Script {
  Modified modified = Modified::Cancel;
  bool saveDeleted = false;
  QStringList asked;
};

// The main window's guard takes over the asker, while the Script is held jointly with the test.
// Answers are read at the moment of each question, so a test can change them between two acts.
class ScriptedAsker final : public ConflictAsker {
public:
  explicit ScriptedAsker(std::shared_ptr<Script> script) : script_(std::move(script)) {}
  Modified askModified(QWidget* /*parent*/, const QString& fileName) override {
    script_->asked << QStringLiteral("modifié ") + fileName;
    return script_->modified;
  }
  bool askDeleted(QWidget* /*parent*/, const QString& fileName) override {
    script_->asked << QStringLiteral("supprimé ") + fileName;
    return script_->saveDeleted;
  }

private:
  std::shared_ptr<Script> script_;
};

std::shared_ptr<Script> scriptFor(MainWindow& main) {
  auto script = std::make_shared<Script>();
  main.fileGuard().setAsker(std::make_unique<ScriptedAsker>(script));
  return script;
}

// A change of the user's own, at the start of line `line` of the editor.
void typeAtStart(EditorCodeWindow& window, int line, const QString& text) {
  // Blocks count from 0, lines from 1. The cursor works on the document itself, so neither the
  // focus nor the caret's place matters, and the insertion can be undone.
  QTextCursor(window.editor()->document()->findBlockByNumber(line - 1)).insertText(text);
}

// Goes through the menu entry, with no key pressed. A QVERIFY that fails here leaves this helper
// alone; the calling test runs on, marked as failed.
void saveWithCtrlS(MainWindow& main) {
  QVERIFY(choose(main, QStringLiteral("Fichier"), QStringLiteral("Enregistrer")));
}

// sendEvent() delivers the event before it returns, so a test can check the reload or the question
// on its next line.
void regainFocus(MainWindow& main) {
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&main, &activate);
}

ino_t inodeOf(const QString& path) {
  struct stat status {};
  return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// Hidden files are listed too, so that a temporary file left behind under a dotted name shows up.
QStringList namesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

}  // namespace

// Runs before each test and each data row. The wait gets the window's own activation over with, so
// that it doesn't set off a focus check in the middle of a test.
void FileGuardTest::init() {
  folder_ = std::make_unique<QTemporaryDir>();
  session_ = std::make_unique<Session>(*Application::instance(), settingsPath());
  session_->window().show();
  session_->window().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&session_->window()));
}

// Some tests end with a modified tab, and a question on closing would hold up the run. The session
// goes before the folder, as its open files lie there.
void FileGuardTest::cleanup() {
  session_->window().setAskBeforeClosing(false);
  session_.reset();
  folder_.reset();
}

QString FileGuardTest::write(const QString& name, const QByteArray& bytes) {
  QString path = folder_->filePath(name);
  writeBytes(path, bytes);
  return path;
}

void FileGuardTest::aSaveAsksAboutAnotherProgramsChange_data() {
  QTest::addColumn<QString>("change");
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("asked");
  QTest::addColumn<QByteArray>("after");  // empty: no file
  QTest::addColumn<bool>("stillModified");
  const QByteArray appended = kModule + "' ajouté\r\n";
  const QByteArray sameSize = QByteArray(kModule).replace("x = 1", "x = 2");
  const QByteArray replaced = QByteArray(kModule).replace("x = 1", "y = 3");
  const int cancel = static_cast<int>(Modified::Cancel);
  const int overwrite = static_cast<int>(Modified::Overwrite);
  const int reload = static_cast<int>(Modified::Reload);
  const QString modified = QStringLiteral("modifié Module1.bas");
  const QString deleted = QStringLiteral("supprimé Module1.bas");
  QTest::newRow("appended, Annuler") << "append" << cancel << modified << appended << true;
  // "x = 1" becomes "x = 2" and the length stays at 56 bytes, so comparing sizes alone would miss
  // this change.
  QTest::newRow("rewritten in place to the same size, Écraser")
      << "same size" << overwrite << modified << kEdited << false;
  QTest::newRow("replaced, Recharger") << "replace" << reload << modified << replaced << false;
  QTest::newRow("deleted, Annuler") << "delete" << cancel << deleted << QByteArray() << true;
  // `overwrite` means yes to the question about a deleted file here: the test derives saveDeleted
  // from it.
  QTest::newRow("deleted, Enregistrer") << "delete" << overwrite << deleted << kEdited << false;
  // Cancel is the stricter answer for this row: if a question came after all, the edit would not
  // reach the disk.
  QTest::newRow("its times changed only") << "touch" << cancel << QString() << kEdited << false;
}

void FileGuardTest::aSaveAsksAboutAnotherProgramsChange() {
  QFETCH(QString, change);
  QFETCH(int, answer);
  QFETCH(QString, asked);
  QFETCH(QByteArray, after);
  QFETCH(bool, stillModified);
  const QString path = write(QStringLiteral("Module1.bas"), kModule);
  // Mode 0640. Under a umask of 022 a new file would get 0644 (0666 less 022), so the check after
  // the deletion can tell restored permissions from default ones.
  QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  MainWindow& main = session_->window();
  const std::shared_ptr<Script> script = scriptFor(main);
  script->modified = static_cast<Modified>(answer);
  script->saveDeleted = script->modified == Modified::Overwrite;
  EditorCodeWindow& window = main.openFile(path);
  typeAtStart(window, 2, QStringLiteral("' "));

  // Another program's change, with times that differ from those read.
  QTest::qWait(10);
  if (change == QLatin1String("append")) {
    // The file closes at the end of this block, which flushes the appended line before the save
    // looks at the disk.
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    file.write("' ajouté\r\n");
  } else if (change == QLatin1String("same size")) {
    writeBytes(path, QByteArray(kModule).replace("x = 1", "x = 2"));
  } else if (change == QLatin1String("replace")) {
    writeBytes(path + QStringLiteral(".new"), QByteArray(kModule).replace("x = 1", "y = 3"));
    // A new inode takes over the name in one step. QFile::rename() wouldn't do, as it refuses a
    // target that exists.
    QVERIFY(::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                     QFile::encodeName(path).constData()) == 0);
  } else if (change == QLatin1String("delete")) {
    QVERIFY(QFile::remove(path));
  } else {
    // Adds the right to read for others and takes it away again: bytes, mode and modification time
    // end as they were, but the change time (ctime) has moved.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  }

  saveWithCtrlS(main);
  QCOMPARE(script->asked, asked.isEmpty() ? QStringList() : QStringList{asked});
  QCOMPARE(QFile::exists(path), !after.isEmpty());
  if (!after.isEmpty()) QCOMPARE(readBytes(path), after);
  QCOMPARE(window.isModified(), stillModified);
  // A file created again has the permissions it had, whatever the umask.
  if (change == QLatin1String("delete") && !after.isEmpty()) {
    // Qt reports the current user's rights beside the owner's, hence the ReadUser and WriteUser
    // flags for the same mode 0640.
    QCOMPARE(QFile::permissions(path),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
  }
  if (script->modified == Modified::Reload) {
    // Through the module: the code window reads the new lines; one undo gives the user's back.
    QCOMPARE(window.line(2), std::string("y = 3"));
    QCOMPARE(window.editor()->toPlainText(), QStringLiteral("Sub A()\ny = 3\nEnd Sub"));
    window.editor()->undo();
    QCOMPARE(window.editor()->toPlainText(), QStringLiteral("Sub A()\n' x = 1\nEnd Sub"));
    QCOMPARE(window.line(2), std::string("' x = 1"));
  }
  QCOMPARE(namesIn(folder_->path()), after.isEmpty() ? QStringList() : QStringList{QStringLiteral("Module1.bas")});
}

void FileGuardTest::theQuestionsAreBoxesThatCancelByDefault() {
  const QString path = write(QStringLiteral("Module1.bas"), kModule);
  MainWindow& main = session_->window();
  typeAtStart(main.openFile(path), 2, QStringLiteral("' "));
  struct Seen {
    QString text;
    QStringList buttons;
    QString defaultButton;
  };
  QList<Seen> seen;
  // Answers the real boxes, as no asker is scripted in this test. The texts are copied before
  // Return presses the default button, since that closes the box.
  const auto pressDefault = [&seen](QWidget& modal) {
    auto* box = qobject_cast<QMessageBox*>(&modal);
    QVERIFY(box);
    Seen one{box->text(), {}, box->defaultButton() ? box->defaultButton()->text() : QString()};
    for (QAbstractButton* button : box->buttons()) one.buttons << button->text();
    seen << one;
    QTest::keyClick(box, Qt::Key_Return);
  };

  writeBytes(path, kModule + "' ajouté\r\n");
  QCOMPARE(answeringModals([&] { saveWithCtrlS(main); }, pressDefault), 1);
  QVERIFY(QFile::remove(path));
  // Annuler left the tab modified, so there is still something to save and a second question
  // comes, now about a deletion.
  QCOMPARE(answeringModals([&] { saveWithCtrlS(main); }, pressDefault), 1);

  QCOMPARE(seen.size(), 2);
  QCOMPARE(seen[0].text, QStringLiteral("Le fichier « Module1.bas » a été modifié par un autre programme."));
  // The order of a box's buttons depends on the platform's style, so they are compared sorted. "É"
  // comes after the ASCII letters and so goes last.
  seen[0].buttons.sort();
  QCOMPARE(seen[0].buttons,
           (QStringList{QStringLiteral("&Annuler"), QStringLiteral("&Recharger"), QStringLiteral("&Écraser")}));
  QCOMPARE(seen[0].defaultButton, QStringLiteral("&Annuler"));
  QCOMPARE(seen[1].text, QStringLiteral("Le fichier « Module1.bas » a été supprimé par un autre programme."));
  seen[1].buttons.sort();
  QCOMPARE(seen[1].buttons, (QStringList{QStringLiteral("&Annuler"), QStringLiteral("&Enregistrer")}));
  QCOMPARE(seen[1].defaultButton, QStringLiteral("&Annuler"));
  // The default wrote nothing.
  QVERIFY(!QFile::exists(path));
  QVERIFY(main.currentWindow()->isModified());
}

void FileGuardTest::aTabWithoutChangeWritesNothing() {
  const QString path = write(QStringLiteral("Module1.bas"), kModule);
  MainWindow& main = session_->window();
  const std::shared_ptr<Script> script = scriptFor(main);
  main.openFile(path);
  struct stat before {};
  QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
  QTest::qWait(10);
  saveWithCtrlS(main);
  struct stat after {};
  QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
  // The inode would differ for a new file put in place, and the ctime would move even for a mere
  // change of mode.
  QCOMPARE(after.st_ino, before.st_ino);
  QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  QCOMPARE(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
  // Nor is a file that another program deleted made again.
  QVERIFY(QFile::remove(path));
  saveWithCtrlS(main);
  QVERIFY(!QFile::exists(path));
  QCOMPARE(script->asked, QStringList());
}

void FileGuardTest::theFocusReloadsOrAsks() {
  const QString quiet = write(QStringLiteral("Calme.bas"), kModule);
  const QString busy = write(QStringLiteral("Module1.bas"), kModule);
  MainWindow& main = session_->window();
  const std::shared_ptr<Script> script = scriptFor(main);
  EditorCodeWindow& unchanged = main.openFile(quiet);
  EditorCodeWindow& changed = main.openFile(busy);
  typeAtStart(changed, 2, QStringLiteral("' "));
  // A first activation with the files untouched: an unsaved edit alone is no reason to ask.
  regainFocus(main);
  QCOMPARE(script->asked, QStringList());

  QTest::qWait(10);
  const QByteArray other = QByteArray(kModule).replace("x = 1", "y = 3");
  writeBytes(quiet, other);
  writeBytes(busy, other);
  regainFocus(main);
  // The tab without a change of its own follows the file, as one step of undo.
  QCOMPARE(unchanged.line(2), std::string("y = 3"));
  QVERIFY(!unchanged.isModified());
  unchanged.editor()->undo();
  QCOMPARE(unchanged.line(2), std::string("x = 1"));
  // One undo must empty the undo stack, which shows that the reload was a single step.
  QVERIFY(!unchanged.editor()->document()->isUndoAvailable());
  // The other is asked about once; Annuler keeps its text, and the same change is not asked again.
  QCOMPARE(script->asked, QStringList{QStringLiteral("modifié Module1.bas")});
  QCOMPARE(changed.line(2), std::string("' x = 1"));
  regainFocus(main);
  QCOMPARE(script->asked.size(), 1);
  QCOMPARE(readBytes(busy), other);

  // Recharger, once the file changes again.
  QTest::qWait(10);
  writeBytes(busy, QByteArray(kModule).replace("x = 1", "z = 4"));
  script->modified = Modified::Reload;
  regainFocus(main);
  QCOMPARE(script->asked.size(), 2);
  QCOMPARE(changed.line(2), std::string("z = 4"));
  QVERIFY(!changed.isModified());
}

// A save of a file with one link puts a new file in its place: a reader that opened the old one
// reads the old bytes whole.
void FileGuardTest::aSaveReplacesASingleLinkFileAtomically() {
  const QString path = write(QStringLiteral("Module1.bas"), kModule);
  MainWindow& main = session_->window();
  typeAtStart(main.openFile(path), 2, QStringLiteral("' "));
  const ino_t inode = inodeOf(path);
  // This descriptor keeps the old inode in use, so the system can't give its number to the new
  // file and the comparison after the save holds.
  const int before = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  QVERIFY(before >= 0);
  saveWithCtrlS(main);
  QVERIFY(inodeOf(path) != inode);
  QCOMPARE(readBytes(path), kEdited);
  // One byte more than the old file's 56, so that a longer file would show: had the save written
  // in place, pread() would return 57 of the 58 new bytes.
  QByteArray old(kModule.size() + 1, '\0');
  QCOMPARE(::pread(before, old.data(), static_cast<std::size_t>(old.size()), 0), static_cast<ssize_t>(kModule.size()));
  ::close(before);
  old.chop(1);
  QCOMPARE(old, kModule);
}

// Whatever stops a save, the file stays as it was, no temporary file is left and the tab keeps
// its change.
void FileGuardTest::aFailedSaveKeepsTheFileAndTheChanges() {
  // A module of 300 KB under a file size limit of 100 KB: the write that passes the limit fails
  // instead of ending the program.
  QByteArray large = "Attribute VB_Name = \"Grand\"\r\n";
  while (large.size() < 300'000) large += "x = 1234567890\r\n";
  // A header of 29 bytes and 18749 lines of 16 bytes make 300013 bytes, three times the limit set
  // below.
  const QString path = write(QStringLiteral("Grand.bas"), large);
  MainWindow& main = session_->window();
  EditorCodeWindow& window = main.openFile(path);
  typeAtStart(window, 1, QStringLiteral("' "));
  rlimit limit{};
  QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  // The soft limit alone goes down. With a lowered hard limit, the old value couldn't be set again
  // without privileges.
  const rlimit small{100'000, limit.rlim_max};
  QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const QStringList reported = answeringMessages([&] { saveWithCtrlS(main); });
  // The limit holds for the whole process, so it is put back before the checks, which leave the
  // test when they fail.
  QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  QCOMPARE(reported, QStringList{QStringLiteral("« %1 » : impossible d'y écrire : fichier trop volumineux").arg(path)});
  QCOMPARE(readBytes(path), large);
  QVERIFY(window.isModified());

  // A folder that refuses the new file (root writes in any folder).
  if (::geteuid() != 0) {
    QVERIFY(QFile::setPermissions(folder_->path(), QFile::ReadOwner | QFile::ExeOwner));
    const QStringList refused = answeringMessages([&] { saveWithCtrlS(main); });
    // Given back before the checks too: without write permission the temporary folder couldn't be
    // emptied at the end.
    QVERIFY(QFile::setPermissions(folder_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(refused.size(), 1);
    QVERIFY2(
        refused[0].startsWith(QStringLiteral("« %1 » : impossible de créer un fichier temporaire à côté").arg(path)),
        qPrintable(refused[0]));
    QCOMPARE(readBytes(path), large);
    QVERIFY(window.isModified());
  }
  // Another program's lock held for longer than the editor waits.
  const int holder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  QVERIFY(holder >= 0);
  // A flock() lock belongs to the open file, not to the process, so this one stands in the
  // editor's way although both run in the same program.
  QCOMPARE(::flock(holder, LOCK_EX), 0);
  const QStringList locked = answeringMessages([&] { saveWithCtrlS(main); });
  ::close(holder);
  QCOMPARE(
      locked,
      QStringList{QStringLiteral("« %1 » : un autre programme le tient verrouillé ; abandon après 1000 ms").arg(path)});
  QVERIFY(window.isModified());

  QCOMPARE(namesIn(folder_->path()), QStringList{QStringLiteral("Grand.bas")});
  // Once the fault is gone, the same save goes through.
  saveWithCtrlS(main);
  QVERIFY(!window.isModified());
  const QByteArray header = "Attribute VB_Name = \"Grand\"\r\n";
  QCOMPARE(readBytes(path), header + "' " + large.mid(header.size()));
}

}  // namespace atelier::testing
