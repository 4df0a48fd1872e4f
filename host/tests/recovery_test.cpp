/*
 * Drives a real Session and its main window to check when unsaved text is kept, offered again and
 * dropped. Before each test, init makes a fresh state folder and a session that uses it; cleanup
 * ends the session before the folder goes. Tests with something to recover first write files
 * through a RecoveryStore that ends at once, then call the keeper's offer with an asker of their
 * own. Results are checked in the windows as well as on disk, where recovery files are read back
 * with decodeRecord.
 */
#include "recovery_test.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <optional>
#include <string>

#include "application.h"
#include "code_editor.h"
#include "code_window.h"
#include "dock_view.h"
#include "environment/module_file_io.h"
#include "main_window.h"
#include "process_runner.h"
#include "recovery_keeper.h"
#include "recovery_store.h"
#include "test_support.h"

namespace atelier::testing {
namespace {

// The Attribute line and the last line end are in the file but not in the editor, which shows "Sub
// A()", "x = 1" and "End Sub". Tests therefore compare files with these bytes and editors with the
// shorter text.
const QByteArray kModule = "Attribute VB_Name = \"Module1\"\r\nSub A()\r\nx = 1\r\nEnd Sub\r\n";

// The recovery store takes paths as the bytes the file system uses, which encodeName gives.
std::string onDisk(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Lock files are left out by the pattern. The order by name matters to the test that damages the
// last file.
QStringList recoveryFiles(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.recovery")}, QDir::Files, QDir::Name);
}

// Throws when the file is damaged, so a bad recovery file fails the test that reads it.
recovery::RecoveryRecord recordIn(const std::string& file) {
  const QByteArray bytes = readBytes(QString::fromStdString(file));
  return recovery::decodeRecord(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Leaves the identity unset and the encoding at its default; windows1252 wraps the result where
// another encoding is wanted.
recovery::RecoveryRecord record(std::optional<std::string> path, std::string text, recovery::LineEnds ends) {
  recovery::RecoveryRecord r;
  r.path = std::move(path);
  r.lineEnds = ends;
  r.text = std::move(text);
  return r;
}

recovery::RecoveryRecord windows1252(recovery::RecoveryRecord r) {
  r.encoding = recovery::TextEncoding::Windows1252;
  return r;
}

// What a run that died left: its recovery files, and its lock file that nobody holds.
void leaveAsAGoneRun(const QString& folder, const std::vector<recovery::RecoveryRecord>& records) {
  // The store is destroyed on return, which frees its lock. Since it still has files of its own,
  // its lock file stays beside them.
  recovery::RecoveryStore gone(onDisk(folder));
  for (const recovery::RecoveryRecord& r : records) gone.write(gone.newFile(), r);
}

// Makes each tab current in turn, so the tab it finds stays the current one. Answers null when no
// window has that file name.
EditorCodeWindow* windowNamed(MainWindow& main, const QString& name) {
  for (int tab = 0; tab < main.tabs().count(); ++tab) {
    main.tabs().setCurrentIndex(tab);
    if (main.currentWindow() && main.currentWindow()->fileName() == name) return main.currentWindow();
  }
  return nullptr;
}

}  // namespace

// The environment is set before the session is made, because the session works out its recovery
// folder from it.
void RecoveryTest::init() {
  folder_ = std::make_unique<QTemporaryDir>();
  qputenv("XDG_STATE_HOME", folder_->filePath(QStringLiteral("state")).toUtf8());
  session_ = std::make_unique<Session>(*Application::instance(), settingsPath());
  // Null would mean that the recovery folder was refused, and the tests go on to dereference it.
  QVERIFY(session_->recovery());
  session_->window().show();
}

void RecoveryTest::cleanup() {
  // A window with unsaved text would otherwise ask on closing and the test would hang. The session
  // may be null when a test has ended it itself.
  if (session_) session_->window().setAskBeforeClosing(false);
  session_.reset();
  // Later code in this process must not be left with a state folder that is about to be deleted.
  qputenv("XDG_STATE_HOME", (runFolder() + QStringLiteral("/state")).toUtf8());
  folder_.reset();
}

QString RecoveryTest::stateFolder() const { return folder_->filePath(QStringLiteral("state/atelier")); }

QString RecoveryTest::write(const QString& name, const QByteArray& bytes) {
  QString path = folder_->filePath(name);
  writeBytes(path, bytes);
  return path;
}

// Types into an open module and follows the timer: idle after opening, started by a change,
// started anew by the next one, and the file written when it runs out.
void RecoveryTest::writesAPauseAfterTheLastChange() {
  const QString path = write(QStringLiteral("Module1.bas"), kModule);
  // Opened by a name relative to the current folder, kept by its whole path.
  const auto restoreCurrent = qScopeGuard([current = QDir::currentPath()] { QDir::setCurrent(current); });
  QDir::setCurrent(folder_->path());
  EditorCodeWindow& window = session_->window().openFile(QStringLiteral("Module1.bas"));
  RecoveryKeeper& keeper = *session_->recovery();
  CodeEditor& editor = *window.editor();
  auto* timer = editor.findChild<QTimer*>(QStringLiteral("recoveryTimer"));
  QVERIFY(timer);
  // Loading the file into the editor must not count as a change.
  QVERIFY(!timer->isActive());

  QTest::keyClicks(&editor, "' a");
  QVERIFY(timer->isActive());
  QCOMPARE(timer->interval(), RecoveryKeeper::kDelayMs);
  QCOMPARE(RecoveryKeeper::kDelayMs, 2000);
  // Each change starts the wait again.
  keeper.setDelay(400);
  QTest::qWait(100);
  QTest::keyClick(&editor, 'b');
  // Of 400 ms, about 300 would be left after the wait of 100 if the second key had not started the
  // timer again.
  QVERIFY(timer->remainingTime() > 300);
  QVERIFY(keeper.fileOf(window).empty());
  QVERIFY(recoveryFiles(stateFolder()).isEmpty());

  QTRY_VERIFY(!keeper.fileOf(window).empty());
  const recovery::RecoveryRecord kept = recordIn(keeper.fileOf(window));
  QCOMPARE(kept.path, onDisk(path));
  // The file as the window read it.
  const environment::FileIdentity& read = window.diskIdentity();
  // The hash is taken over the file's raw bytes, with the Attribute line and CRLF, not over the
  // text in the editor.
  QVERIFY(read.inode != 0 && read.hash == environment::hashOfBytes(kModule.toStdString()));
  QVERIFY(kept.identity && kept.identity->looksUnchanged(read) && kept.identity->sameContent(read));
  QVERIFY(kept.encoding == recovery::TextEncoding::Utf8);
  QVERIFY(kept.lineEnds == recovery::LineEnds::CrLf);
  // The keys went in at the start of the text, before "Sub". The text is kept with plain line
  // feeds, and the file's CRLF is recorded separately.
  QCOMPARE(QString::fromStdString(kept.text), QStringLiteral("' abSub A()\nx = 1\nEnd Sub"));
}

void RecoveryTest::removedOnSavingOrClosing() {
  MainWindow& main = session_->window();
  RecoveryKeeper& keeper = *session_->recovery();
  keeper.setDelay(50);
  EditorCodeWindow& window = main.openFile(write(QStringLiteral("Module1.bas"), kModule));
  CodeEditor& editor = *window.editor();
  // A failed check inside a lambda leaves the lambda alone, so the steps after it still run.
  const auto changeAndWait = [&] {
    QTest::keyClick(&editor, 'x');
    QTRY_VERIFY(!keeper.fileOf(window).empty());
  };

  changeAndWait();
  // Noted before saving, because the keeper forgets the name once the file is removed.
  const QString file = QString::fromStdString(keeper.fileOf(window));
  QVERIFY(main.save(window));
  QVERIFY(keeper.fileOf(window).empty());
  QVERIFY(!QFile::exists(file));

  // Undone back to what the file holds: nothing to recover.
  changeAndWait();
  editor.undo();
  QVERIFY(!window.isModified());
  // Looked at without waiting: the undo itself has to remove the file, not a later timer.
  QVERIFY(recoveryFiles(stateFolder()).isEmpty());

  changeAndWait();
  // "Non" declines to save, so the window closes and its text is dropped on purpose.
  QCOMPARE(answeringMessages([&] { QVERIFY(main.close(window)); }, QStringLiteral("Non")).size(), 1);
  QVERIFY(recoveryFiles(stateFolder()).isEmpty());

  // Quitting without saving removes the files, and the run's lock file with them.
  EditorCodeWindow& other = main.openFile(write(QStringLiteral("Autre.bas"), kModule));
  QTest::keyClick(other.editor(), 'y');
  QTRY_VERIFY(!keeper.fileOf(other).empty());
  main.setAskBeforeClosing(false);
  session_.reset();
  // Lists files of any name, so a lock file left behind would fail this as well.
  QCOMPARE(QDir(stateFolder()).entryList(QDir::Files), QStringList());
}

// Five files await: three to restore, one to abandon and one damaged. The order in which they were
// written is the order in which they must be asked about.
void RecoveryTest::offersWhatARunThatIsGoneLeft() {
  const QString changed = write(QStringLiteral("Calculs.bas"), kModule);
  const QString gone = folder_->filePath(QStringLiteral("Parti.bas"));
  leaveAsAGoneRun(stateFolder(),
                  {
                      record(onDisk(changed), "Sub A()\nx = 2\nEnd Sub", recovery::LineEnds::CrLf),
                      record(std::nullopt, "Sub Neuf()\nEnd Sub", recovery::LineEnds::CrLf),
                      windows1252(record(onDisk(gone), "Sub P()\n' été\nEnd Sub", recovery::LineEnds::Lf)),
                      record(onDisk(folder_->filePath(QStringLiteral("Abandon.bas"))), "x", recovery::LineEnds::Lf),
                      record(std::nullopt, "cut short", recovery::LineEnds::Lf),
                  });
  const QStringList left = recoveryFiles(stateFolder());
  QCOMPARE(left.size(), 5);
  // The last name belongs to the last record written, the one without a path. The four names asked
  // about below confirm that the right file was cut.
  const QString damaged = QDir(stateFolder()).filePath(left.last());
  QVERIFY(QFile::resize(damaged, 30));

  QStringList asked;
  const RecoveryAsker ask = [&](QWidget*, const QString& name) {
    asked << name;
    return name == QLatin1String("Abandon.bas") ? RecoveryAnswer::Abandon : RecoveryAnswer::Restore;
  };
  MainWindow& main = session_->window();
  RecoveryKeeper& keeper = *session_->recovery();
  const QStringList messages = answeringMessages([&] { keeper.offer(ask); });
  // The damaged file is not asked about, and a module without a path is called "Sans titre" in the
  // question.
  QCOMPARE(asked, (QStringList{"Calculs.bas", "Sans titre", "Parti.bas", "Abandon.bas"}));
  QCOMPARE(messages.size(), 1);
  QVERIFY2(messages[0].contains(QStringLiteral("illisible")) &&
               messages[0].contains(
                   QStringLiteral("« %1 » : ce fichier de récupération est endommagé : il est coupé").arg(damaged)),
           qPrintable(messages[0]));
  QVERIFY(QFile::exists(damaged));
  // One tab for each restored module; neither the abandoned nor the damaged file opens one.
  QCOMPARE(main.tabs().count(), 3);

  // Restored as an unsaved change of the module, the file untouched, one step of undo away.
  EditorCodeWindow* calculs = windowNamed(main, QStringLiteral("Calculs.bas"));
  QVERIFY(calculs && calculs->isModified());
  QCOMPARE(calculs->editor()->toPlainText(), QStringLiteral("Sub A()\nx = 2\nEnd Sub"));
  QCOMPARE(readBytes(changed), kModule);
  // The restored text is still unsaved, so this run must already keep a file for it in case it
  // dies too.
  QVERIFY(QFile::exists(QString::fromStdString(keeper.fileOf(*calculs))));
  calculs->editor()->undo();
  QCOMPARE(calculs->editor()->toPlainText(), QStringLiteral("Sub A()\nx = 1\nEnd Sub"));
  // Undo brought back what the file on disk holds, so there is nothing left to recover.
  QVERIFY(keeper.fileOf(*calculs).empty());

  // Restored without a path, it gets the name of a new module, not the "Sans titre" of the
  // question.
  EditorCodeWindow* untitled = windowNamed(main, QStringLiteral("Module1"));
  QVERIFY(untitled && untitled->isModified() && untitled->path().isEmpty());
  QCOMPARE(untitled->editor()->toPlainText(), QStringLiteral("Sub Neuf()\nEnd Sub"));
  // Saving it asks where, then writes it with the line ends it had.
  const QString neuf = folder_->filePath(QStringLiteral("Neuf.bas"));
  const int asks = answeringModals([&] { QVERIFY(main.save(*untitled)); },
                                   [&](QWidget& modal) {
                                     // The line edit can be found by its object name in Qt's own
                                     // dialog; a native one has no such child.
                                     QVERIFY(qobject_cast<QFileDialog*>(&modal));
                                     auto* name = modal.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                                     QVERIFY(name);
                                     name->setText(neuf);
                                     QTest::keyClick(name, Qt::Key_Return);
                                   });
  QCOMPARE(asks, 1);
  QCOMPARE(untitled->fileName(), QStringLiteral("Neuf.bas"));
  // The record's text has line feeds; CRLF comes from its line ends, and saving adds the last one.
  QCOMPARE(readBytes(neuf), QByteArray("Sub Neuf()\r\nEnd Sub\r\n"));

  // A module whose file is gone is saved anew, with the encoding and line ends it had.
  EditorCodeWindow* parti = windowNamed(main, QStringLiteral("Parti.bas"));
  QVERIFY(parti && parti->isModified());
  parti->editor()->undo();
  // There is no file to go back to, so the step before the restored text is an empty module.
  QCOMPARE(parti->editor()->toPlainText(), QString());
  parti->editor()->redo();
  QVERIFY(main.save(*parti));
  // The letter é is the single byte E9 in Windows-1252, where UTF-8 would take two bytes.
  QCOMPARE(readBytes(gone), QByteArray("Sub P()\n' \xE9t\xE9\nEnd Sub\n"));

  // What was abandoned or saved is gone; the damaged file stays.
  QCOMPARE(recoveryFiles(stateFolder()), QStringList{QFileInfo(damaged).fileName()});
}

// Without anyone to answer, files must stay for a later start. This is checked with an empty asker
// in this process, then with the program itself.
void RecoveryTest::startThatCannotAskKeepsTheFiles() {
  leaveAsAGoneRun(stateFolder(), {record(std::nullopt, "Sub Neuf()\nEnd Sub", recovery::LineEnds::Lf)});
  const QStringList left = recoveryFiles(stateFolder());
  const QByteArray bytes = readBytes(QDir(stateFolder()).filePath(left.value(0)));
  QCOMPARE(answeringMessages([&] { session_->recovery()->offer({}); }).size(), 0);
  QCOMPARE(session_->window().tabs().count(), 0);

  // atelier itself, offscreen, taking a screenshot.
  kt::testing::ProcessOptions options;
  // The program is pointed at the folder that holds the orphan, and at a configuration folder
  // inside the scratch folder.
  options.environment = {"QT_QPA_PLATFORM=offscreen",
                         "XDG_STATE_HOME=" + folder_->filePath(QStringLiteral("state")).toStdString(),
                         "XDG_CONFIG_HOME=" + folder_->filePath(QStringLiteral("config")).toStdString()};
  options.timeout = std::chrono::seconds(30);
  const kt::testing::ProcessResult result = kt::testing::runProcess(
      {ATELIER_BINARY, "--screenshot", folder_->filePath(QStringLiteral("shot.png")).toStdString()}, "", options);
  QCOMPARE(result.status, 0);
  // The same name and the same bytes show that the file was neither adopted nor rewritten.
  QCOMPARE(recoveryFiles(stateFolder()), left);
  QCOMPARE(readBytes(QDir(stateFolder()).filePath(left.value(0))), bytes);
}

void RecoveryTest::unusableFolderIsReportedInFrench() {
  // The running session has already accepted the folder; a new one has to check it again.
  session_.reset();
  // These flags add up to mode 0755, which lets the group and others list the folder.
  QVERIFY(QFile::setPermissions(stateFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                   QFile::ExeOther));
  const QStringList messages =
      answeringMessages([&] { session_ = std::make_unique<Session>(*Application::instance(), settingsPath()); });
  // The session still starts, without recovery, after telling the user once.
  QVERIFY(!session_->recovery());
  QCOMPARE(messages.size(), 1);
  QVERIFY2(messages[0].contains(QStringLiteral("« %1 » : dossier de récupération refusé : son groupe ou les autres "
                                               "peuvent y accéder (mode 0755 au lieu de 0700)")
                                    .arg(stateFolder())),
           qPrintable(messages[0]));
}

}  // namespace atelier::testing
