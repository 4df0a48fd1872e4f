/*
 * Drives a whole Session through menu choices, mouse clicks and direct calls to its environment,
 * then checks the widgets, the environment's answers and the log lines that the fixture add-in
 * leaves. Before each test, init empties the log, removes the settings and starts a session;
 * cleanup destroys it. Where dialogs are expected, the test hands the action that opens them to
 * answeringModals or answeringMessages, and the dialogs are examined or answered while that call
 * runs. Tests that need a second run of the program reset the session and start another on the
 * same settings file.
 */
#include "addins_test.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <algorithm>
#include <functional>

#include "application.h"
#include "automation/registry.h"
#include "code_editor.h"
#include "code_window.h"
#include "dock_view.h"
#include "fixture_addin.h"
#include "main_window.h"
#include "test_support.h"

namespace atelier::testing {
namespace {

namespace fx = fixture_addin;

// The module as bytes on disk, and below it the text the editor is expected to hold: without the
// attribute line, with single newlines and without the last line end.
const QByteArray kModule = "Attribute VB_Name = \"Module1\"\r\nSub A()\r\nx = 1\r\nEnd Sub\r\n";
const QString kModuleText = QStringLiteral("Sub A()\nx = 1\nEnd Sub");

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// An unknown caption gives a default-constructed info instead of a failure, which is why the tests
// check the dock they derive from it.
environment::ToolWindowInfo toolWindow(Session& session, const char* caption) {
  for (const environment::ToolWindowInfo& info : session.environment().toolWindows()) {
    if (info.caption == caption) return info;
  }
  return {};
}

// A click on the box of a check box: clicks beside its text go to no one.
void tick(QCheckBox& box) { QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.height() / 2, box.height() / 2)); }

// The dock of the model's tool window of that caption (one closed a moment ago may not be
// deleted yet).
QDockWidget* dockOf(Session& session, const char* caption) {
  return session.window().docks().dock(toolWindow(session, caption).id);
}

bool logHas(const QString& line) { return logLines().contains(line); }

// Opens a module in a scratch folder that lives as long as the test's session.
EditorCodeWindow& openModule(Session& session, QTemporaryDir& folder) {
  const QString path = folder.filePath(QStringLiteral("Module1.bas"));
  writeBytes(path, kModule);
  return session.window().openFile(path);
}

// A failed QVERIFY2 returns from this helper only: the failure is recorded, but the calling test
// goes on to its next line.
void connectAddIn(Session& session, const char* progId) {
  const automation::Status status = session.environment().connect(progId, environment::ConnectMode::AfterStartup);
  QVERIFY2(status, status.description().c_str());
}

}  // namespace

// The settings file is used as it stands, so a test that resets session_ and calls this again sees
// what the earlier session saved.
void AddInsTest::startSession() {
  session_ = std::make_unique<Session>(*Application::instance(), settingsPath());
  session_->window().show();
  session_->window().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&session_->window()));
}

void AddInsTest::init() {
  clearLog();
  QFile::remove(settingsPath());
  startSession();
  // The start-up flag outlives a session, as startUpAndCommandLineConnections relies on, and
  // managerListsLoadsAndUnloads leaves one set. Clearing the flags here keeps the tests
  // independent of their order.
  for (const char* progId : {fx::first, fx::second, fx::refusing}) {
    QVERIFY(session_->environment().setLoadAtStartup(progId, false));
  }
}

void AddInsTest::cleanup() {
  // A test may end with its module modified, as entryClickIsOneUndoStep does after redoing; the
  // question is turned off before the session is destroyed.
  if (session_) session_->window().setAskBeforeClosing(false);
  session_.reset();
}

void AddInsTest::managerListsLoadsAndUnloads() {
  MainWindow& main = session_->window();
  QStringList messages;
  bool visited = false;
  const int opened = answeringModals(
      [&] { QVERIFY(choose(main, QStringLiteral("Compléments"), QStringLiteral("Gestionnaire de compléments…"))); },
      [&](QWidget& modal) {
        // The callback serves two modals: the manager, and the message box raised by the failing
        // connection while the manager is open. The box's text is kept for the checks after the
        // call.
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
          messages << box->text();
          box->accept();
          return;
        }
        // A QVERIFY inside the callback leaves only the callback, and a callback that never ran
        // would fail nothing; this flag proves that the manager was reached.
        visited = true;
        // Whatever fails below, the dialog closes, so that the test goes on.
        const auto closing = qScopeGuard([&modal] { modal.close(); });
        QVERIFY(QTest::qWaitForWindowExposed(&modal));
        // findChild goes by object name, so these texts must match the names the manager gives its
        // controls, accents included. A mismatch gives null, which the check below catches before
        // any use.
        auto* list = modal.findChild<QListWidget*>(QStringLiteral("Compléments disponibles"));
        auto* description = modal.findChild<QLabel*>(QStringLiteral("Description"));
        auto* safe = modal.findChild<QCheckBox*>(QStringLiteral("Sûr en ligne de commande"));
        auto* loaded = modal.findChild<QCheckBox*>(QStringLiteral("Chargé"));
        auto* atStartup = modal.findChild<QCheckBox*>(QStringLiteral("Charger au démarrage"));
        QVERIFY(list && description && safe && loaded && atStartup);
        QStringList names;
        for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
        QVERIFY2(names.contains(text(fx::firstDisplayName)), qPrintable(names.join(u',')));
        QVERIFY(names.contains(QStringLiteral("Second complément d'essai")));
        QVERIFY(names.contains(QStringLiteral("Complément qui refuse")));

        list->setCurrentRow(static_cast<int>(names.indexOf(text(fx::firstDisplayName))));
        QCOMPARE(description->text(), text(fx::firstDescription));
        QVERIFY(safe->isChecked());
        QVERIFY(!safe->isEnabled());
        QVERIFY(!loaded->isChecked());

        tick(*loaded);
        QVERIFY2(session_->environment().isConnected(fx::first), qPrintable(messages.join(u'|')));
        QVERIFY(loaded->isChecked());
        // The number that ends the line depends on how the add-in was connected: 0 here, but 1 at
        // start-up and 3 from the command line in startUpAndCommandLineConnections.
        QVERIFY(logHas(QStringLiteral("connect Premier 0")));
        QMenu* addIns = menuOf(main, QStringLiteral("Compléments"));
        QAction* entry = entryOf(*addIns, QStringLiteral("Tabuler (essai)"));
        QVERIFY(entry);
        QVERIFY(!entry->icon().isNull());
        QDockWidget* dock = dockOf(*session_, fx::firstWindow);
        QVERIFY(dock);
        QTRY_VERIFY(dock->isVisible());
        QVERIFY(dock->findChild<QPushButton*>(text(fx::commentButton)));
        // Dividing by 15 turns the fixture's panel width into the dock's pixels, with 12 pixels of
        // leeway either way: a panelWidth of 3000 would ask for 200 and accept 188 to 212.
        QVERIFY2(std::abs(dock->widget()->width() - fx::panelWidth / 15) <= 12,
                 qPrintable(QString::number(dock->widget()->width())));

        tick(*atStartup);
        const auto records = session_->environment().registeredAddIns();
        const auto record =
            std::find_if(records.begin(), records.end(), [](const auto& r) { return r.progId == fx::first; });
        QVERIFY(record != records.end());
        // Only the start-up bit is compared, so other bits set in loadBehaviour do not matter.
        QCOMPARE(record->loadBehaviour & environment::loadAtStartup, environment::loadAtStartup);

        // The dock may be deleted some time after the add-in is disconnected. A QPointer turns
        // null when that happens, where the plain pointer would dangle, so the test can wait for
        // it.
        const QPointer<QDockWidget> goes = dock;
        tick(*loaded);
        QVERIFY(!session_->environment().isConnected(fx::first));
        QVERIFY(!loaded->isChecked());
        QTRY_VERIFY(goes.isNull());
        QVERIFY(!entryOf(*addIns, QStringLiteral("Tabuler (essai)")));
        const QStringList log = logLines();
        QVERIFY2(log.contains(QStringLiteral("disconnect Premier 1 docked")), qPrintable(log.join(u'|')));
        // The add-in must be told of the disconnection before its panel is released. A missing
        // release line fails here too, since indexOf then gives -1.
        QVERIFY(log.indexOf(QStringLiteral("release-panel unparented")) >
                log.indexOf(QStringLiteral("disconnect Premier 1 docked")));

        // A connection that fails: one message, and the manager goes on.
        list->setCurrentRow(static_cast<int>(names.indexOf(QStringLiteral("Complément qui refuse"))));
        tick(*loaded);
        QVERIFY(!loaded->isChecked());
        QVERIFY(!session_->environment().isConnected(fx::refusing));
      });
  QVERIFY(visited);
  // The manager itself and the message box of the refused connection.
  QCOMPARE(opened, 2);
  QCOMPARE(messages.size(), 1);
  QVERIFY2(messages[0].contains(text(fx::refusing)) && messages[0].contains(text(fx::refusal)),
           qPrintable(messages[0]));
}

void AddInsTest::entryClickIsOneUndoStep() {
  QTemporaryDir folder;
  EditorCodeWindow& window = openModule(*session_, folder);
  connectAddIn(*session_, fx::first);
  QTextDocument& document = *window.editor()->document();
  // Opening the file must leave nothing to undo; otherwise the single undo below would not prove
  // that the add-in's edits form one step.
  QVERIFY(!document.isUndoAvailable());

  MainWindow& main = session_->window();
  QVERIFY(choose(main, QStringLiteral("Compléments"), QStringLiteral("Tabuler (essai)")));
  // The click may be handled after choose returns, so the log line is awaited before the text is
  // compared.
  QTRY_VERIFY(logHas(QStringLiteral("click Premier 3")));
  QCOMPARE(document.toPlainText(), QStringLiteral("\tSub A()\n\tx = 1\n\tEnd Sub"));

  // One step: a single undo gives the text back and leaves nothing to undo.
  QVERIFY(choose(main, QStringLiteral("Edition"), QStringLiteral("Annuler")));
  QTRY_COMPARE(document.toPlainText(), kModuleText);
  QVERIFY(!document.isUndoAvailable());
  QVERIFY(choose(main, QStringLiteral("Edition"), QStringLiteral("Rétablir")));
  QTRY_COMPARE(document.toPlainText(), QStringLiteral("\tSub A()\n\tx = 1\n\tEnd Sub"));
}

void AddInsTest::toolWindowButtonIsOneUndoStep() {
  QTemporaryDir folder;
  EditorCodeWindow& window = openModule(*session_, folder);
  connectAddIn(*session_, fx::first);
  QDockWidget* dock = dockOf(*session_, fx::firstWindow);
  QVERIFY(dock);
  QTRY_VERIFY(dock->isVisible());
  auto* button = dock->findChild<QPushButton*>(text(fx::commentButton));
  QVERIFY(button);
  button->setFocus();
  // The focus is now in the tool window, yet the module's window must remain the active code
  // window, since its text is what the button is expected to change.
  QCOMPARE(session_->environment().activeCodeWindow(), &window);

  QTextDocument& document = *window.editor()->document();
  QVERIFY(!document.isUndoAvailable());
  QTest::mouseClick(button, Qt::LeftButton);
  QTRY_VERIFY(logHas(QStringLiteral("comment 3")));
  QCOMPARE(document.toPlainText(), QStringLiteral("' Sub A()\n' x = 1\n' End Sub"));
  // One undo must take the comment marks off all three lines at once.
  document.undo();
  QCOMPARE(document.toPlainText(), kModuleText);
  QVERIFY(!document.isUndoAvailable());
}

void AddInsTest::failingConnectionIsReportedOnce() {
  CommandLine line;
  line.connect = {fx::refusing};
  // Starts as true, so that the false checked below can only come from start itself.
  bool started = true;
  const QStringList messages = answeringMessages([&] { started = session_->start(line); });
  QVERIFY(!started);
  QCOMPARE(messages.size(), 1);
  QVERIFY2(messages[0].contains(text(fx::refusing)) && messages[0].contains(text(fx::refusal)),
           qPrintable(messages[0]));
  QVERIFY(!session_->environment().isConnected(fx::refusing));
  // After the refusal the same session must still accept another add-in.
  connectAddIn(*session_, fx::first);
  QVERIFY(session_->environment().isConnected(fx::first));
}

// A library and a registry that others may write are refused, in French, naming the file.
void AddInsTest::refusalsAreSaidInFrenchNamingTheFile() {
  const QString library = runFolder() + QStringLiteral("/writable-by-all.so");
  // The content is no library at all: the expected refusal is about the file's mode, so it has to
  // come before any attempt to load the file.
  writeBytes(library, "not read: refused first");
  // chmod does not apply the umask, so the mode is exactly the 0666 that the message quotes.
  QCOMPARE(::chmod(library.toLocal8Bit().constData(), 0666), 0);
  const std::string progId = "Fixture.WritableByAll";
  constexpr automation::Guid clsid = *automation::Guid::parse("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
  const auto forget = [&](automation::RegistryData& data) {
    data.classes.erase(clsid);
    data.progIds.erase(progId);
  };
  // Set up before the registration, so that the entry and the file go even when a check below
  // fails; the registry is shared by every test class of the run.
  const auto cleanUp = qScopeGuard([&] {
    automation::updateRegistry(forget);
    QFile::remove(library);
  });
  automation::updateRegistry([&](automation::RegistryData& data) {
    data.classes[clsid] = automation::ClassRecord{library.toStdString(), "apartment"};
    data.progIds[progId] = clsid;
  });
  CommandLine line;
  line.connect = {progId};
  QStringList messages = answeringMessages([&] { QVERIFY(!session_->start(line)); });
  const QString refused = QStringLiteral(
      "Un complément n'a pas pu être connecté :\n« Fixture.WritableByAll » : refus de la bibliothèque « %1 » : le "
      "fichier « %1 » est modifiable par son groupe ou par d'autres (mode 0666)");
  // Comparing whole lists checks the wording and also that there was exactly one message. A single
  // arg call fills both places marked %1.
  QCOMPARE(messages, QStringList(refused.arg(library)));

  // The add-in manager lists what the registry holds: it says why it cannot.
  const std::string registry = automation::registryPath();
  struct stat before {};
  QCOMPARE(::stat(registry.c_str(), &before), 0);
  // The owner keeps reading and writing, while the group and others gain the write permission that
  // must be refused.
  QCOMPARE(::chmod(registry.c_str(), 0622), 0);
  // The mask keeps the permission bits and drops the file type that st_mode also carries: 0100600
  // gives 0600. Guards run in reverse order of declaration, so the registry has its mode back
  // before cleanUp updates it.
  const auto restore = qScopeGuard([&] { ::chmod(registry.c_str(), before.st_mode & 07777); });
  messages.clear();
  answeringModals(
      [&] {
        QVERIFY(
            choose(session_->window(), QStringLiteral("Compléments"), QStringLiteral("Gestionnaire de compléments…")));
      },
      [&](QWidget& modal) {
        // Message boxes are recorded and every modal is closed, so the check below rests on the
        // messages alone, not on how many dialogs opened.
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) messages << box->text();
        modal.close();
      });
  const QString file = QString::fromStdString(registry);
  const QString unread = QStringLiteral(
      "Les compléments enregistrés n'ont pas pu être lus :\nrefus du registre « %1 » : le fichier « %1 » est "
      "modifiable par son groupe ou par d'autres (mode 0622)");
  QCOMPARE(messages, QStringList(unread.arg(file)));
}

void AddInsTest::startUpAndCommandLineConnections() {
  QVERIFY(session_->environment().setLoadAtStartup(fx::second, true));
  // The session is restarted without init, which would clear the flag just set. The log is emptied
  // in between, so that only the new session's lines are compared.
  session_.reset();
  clearLog();
  startSession();
  CommandLine line;
  // The second add-in is asked for twice, by its start-up flag and by this list, yet must leave a
  // single connect line.
  line.connect = {fx::first, fx::second};
  QVERIFY(session_->start(line));
  // The one that loads at start-up first, then the command line's; one already connected stays.
  QCOMPARE(logLines(), QStringList({QStringLiteral("connect Second 1"), QStringLiteral("connect Premier 3")}));
  QCOMPARE(session_->environment().connectedAddIns(), std::vector<std::string>({fx::second, fx::first}));
}

void AddInsTest::quittingDisconnectsInReverseOrderFirst() {
  connectAddIn(*session_, fx::first);
  connectAddIn(*session_, fx::second);
  // Drops the connect lines, so that the comparison below covers the quitting alone.
  clearLog();
  // The window is closed but the session is kept, so that its environment and window can still be
  // questioned afterwards.
  QVERIFY(session_->window().close());
  // The add-in connected last leaves first, and each panel is released before the next add-in is
  // disconnected.
  QCOMPARE(logLines(),
           QStringList({QStringLiteral("disconnect Second 0 docked"), QStringLiteral("release-panel unparented"),
                        QStringLiteral("disconnect Premier 0 docked"), QStringLiteral("release-panel unparented")}));
  QVERIFY(session_->environment().connectedAddIns().empty());
  QVERIFY(session_->window().findChildren<QDockWidget*>().isEmpty() ||
          QTest::qWaitFor([&] { return session_->window().findChildren<QDockWidget*>().isEmpty(); }));
}

void AddInsTest::closingADockHidesIt() {
  connectAddIn(*session_, fx::first);
  QDockWidget* dock = dockOf(*session_, fx::firstWindow);
  QVERIFY(dock);
  QTRY_VERIFY(dock->isVisible());
  // The content and the id are taken before closing, to show that closing only hides: the same id
  // brings the window back with the very same widget in it, not a rebuilt one.
  QWidget* content = dock->widget();
  const environment::ToolWindowId id = toolWindow(*session_, fx::firstWindow).id;

  QVERIFY(dock->close());
  QVERIFY(!dock->isVisible());
  QVERIFY(!toolWindow(*session_, fx::firstWindow).visible);

  session_->environment().setToolWindowVisible(id, true);
  QTRY_VERIFY(dock->isVisible());
  QCOMPARE(dock->widget(), content);
  QVERIFY(toolWindow(*session_, fx::firstWindow).visible);

  // The dock's own toggle action hides it without going through the environment, whose visible
  // flag must follow all the same.
  dock->toggleViewAction()->trigger();
  QVERIFY(!dock->isVisible());
  QVERIFY(!toolWindow(*session_, fx::firstWindow).visible);
}

void AddInsTest::dockPlacementIsRemembered() {
  connectAddIn(*session_, fx::first);
  QDockWidget* dock = dockOf(*session_, fx::firstWindow);
  QVERIFY(dock);
  // New windows open on the right, so finding the dock on the left after reconnecting can only
  // come from the remembered place.
  QCOMPARE(session_->window().dockWidgetArea(dock), Qt::RightDockWidgetArea);
  // Where the user drops it.
  session_->window().addDockWidget(Qt::LeftDockWidgetArea, dock);
  QVERIFY(session_->environment().disconnect(fx::first, environment::DisconnectMode::UserClosed));
  connectAddIn(*session_, fx::first);
  // Disconnecting removed the earlier dock, so the pointer must be fetched again before it is
  // used.
  dock = dockOf(*session_, fx::firstWindow);
  QVERIFY(dock);
  QCOMPARE(session_->window().dockWidgetArea(dock), Qt::LeftDockWidgetArea);

  // Floating, across runs.
  const QRect floating(140, 120, 320, 210);
  dock->setFloating(true);
  dock->setGeometry(floating);
  // The window system may apply the geometry a little later; the session must not end before it
  // holds, or another rectangle could be saved.
  QTRY_COMPARE(dock->geometry(), floating);
  // The session is destroyed before the file is read, so that whatever it saves while closing is
  // included.
  session_.reset();
  QSettings settings(settingsPath(), QSettings::IniFormat);
  QCOMPARE(settings.value(QStringLiteral("toolWindows/%1/floating").arg(text(fx::firstPosition))).toBool(), true);

  // startSession and not init, which would remove the settings file that this part of the test
  // depends on.
  startSession();
  connectAddIn(*session_, fx::first);
  dock = dockOf(*session_, fx::firstWindow);
  QVERIFY(dock);
  QVERIFY(dock->isFloating());
  QTRY_COMPARE(dock->geometry(), floating);
  // The other add-in's window has a position of its own.
  connectAddIn(*session_, fx::second);
  QDockWidget* other = dockOf(*session_, fx::secondWindow);
  QVERIFY(other);
  QVERIFY(!other->isFloating());
  QCOMPARE(session_->window().dockWidgetArea(other), Qt::RightDockWidgetArea);
}

void AddInsTest::screenshotIsTheWindowsOwnGrab() {
  connectAddIn(*session_, fx::first);
  MainWindow& main = session_->window();
  QDockWidget* dock = dockOf(*session_, fx::firstWindow);
  QVERIFY(dock);
  QTRY_VERIFY(dock->isVisible());
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("atelier.png"));
  QString error;
  QVERIFY2(writeScreenshot(main, path, error), qPrintable(error));
  const QImage image(path);
  // The widget's size is in device-independent pixels and the image's in real ones: at a ratio of
  // 2, a window 800 wide gives an image 1600 wide.
  QCOMPARE(image.size(), main.size() * main.devicePixelRatio());
  // The dock is in it, where it lies in the window.
  const QImage grabbed = main.grab().toImage().convertToFormat(image.format());
  QCOMPARE(image, grabbed);
  // The folder "absent" does not exist: the call must fail and give a reason, not create it.
  QVERIFY(!writeScreenshot(main, folder.filePath(QStringLiteral("absent/atelier.png")), error));
  QVERIFY(!error.isEmpty());
}

// What a screen reader finds without a name, from `root` down: "role of parent > role".
QStringList nameless(QAccessibleInterface* root) {
  QStringList found;
  // A std::function, because the lambda has to call itself by name.
  std::function<void(QAccessibleInterface*, const QString&)> walk = [&](QAccessibleInterface* node,
                                                                        const QString& path) {
    // Roles are written in hexadecimal and each is preceded by '>', so a nameless button directly
    // in a window reads ">9>2b QPushButton".
    const QString here = path + QLatin1Char('>') + QString::number(node->role(), 16);
    if (node->text(QAccessible::Name).isEmpty()) {
      // An interface need not have a QObject behind it; the class name is then left empty. The
      // walk goes on below a nameless node, so its children are reported as well.
      found << here + QLatin1Char(' ') +
                   (node->object() ? QString::fromLatin1(node->object()->metaObject()->className()) : QString());
    }
    for (int i = 0; i < node->childCount(); ++i) {
      if (QAccessibleInterface* child = node->child(i)) walk(child, here);
    }
  };
  walk(root, QString());
  return found;
}

void AddInsTest::everythingHasAnAccessibleName() {
  QTemporaryDir folder;
  openModule(*session_, folder);
  connectAddIn(*session_, fx::first);
  MainWindow& main = session_->window();
  QCOMPARE(QAccessible::queryAccessibleInterface(&main)->text(QAccessible::Name), QStringLiteral("atelier"));
  // Names are gathered from the window, its menus and the manager before anything is judged, so
  // one failure lists all that is missing.
  QStringList missing = nameless(QAccessible::queryAccessibleInterface(&main));
  for (QAction* menu : main.menuBar()->actions())
    missing << nameless(QAccessible::queryAccessibleInterface(menu->menu()));
  answeringModals(
      [&] { QVERIFY(choose(main, QStringLiteral("Compléments"), QStringLiteral("Gestionnaire de compléments…"))); },
      [&](QWidget& dialog) {
        // The manager can be walked only while it is open, hence from within the callback.
        missing << nameless(QAccessible::queryAccessibleInterface(&dialog));
        dialog.close();
      });
  QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

}  // namespace atelier::testing
