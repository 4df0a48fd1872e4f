// atelier's widget tests, offscreen, in one program: the registries are the run's own
// (TemporaryRegistries), the settings, the recovery files and the fixture add-in's log live in a
// scratch folder of the run, and the fixture add-in is registered in the run's registry.
#include <QTest>

#include <initializer_list>
#include <vector>

#include "application.h"
#include "automation/client.h"
#include "fixture_addin.h"
#include "temporary_registries.h"
#include "test_support.h"

#include "addins_test.h"
#include "application_test.h"
#include "code_window_test.h"
#include "editor_test.h"
#include "file_guard_test.h"
#include "menus_test.h"
#include "program_test.h"
#include "recovery_test.h"
#include "windows_fit_test.h"

int main(int argc, char** argv) {
  // Before Qt starts any thread: as root, the registries move the process into a mount namespace of
  // its own, which only the thread that asks enters.
  const automation::testing::TemporaryRegistries registries;
  const QString& folder = atelier::testing::runFolder();
  qputenv("XDG_CONFIG_HOME", (folder + QStringLiteral("/config")).toUtf8());
  qputenv("XDG_STATE_HOME", (folder + QStringLiteral("/state")).toUtf8());
  qputenv(fixture_addin::logVariable, atelier::testing::logPath().toUtf8());
  // Offscreen, a screen of 1280 x 1024 rather than the platform's 800 x 800, on which the main
  // window would open narrower than its first size and its menus would not all show.
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
    const QString screens = folder + QStringLiteral("/screens.json");
    atelier::testing::writeBytes(
        screens, R"({"screens": [{"name": "offscreen", "x": 0, "y": 0, "width": 1280, "height": 1024}]})");
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.toUtf8());
  }
  atelier::Application app(argc, argv);
  const automation::Status registered = automation::registerLibrary(FIXTURE_ADDIN);
  if (!registered) qFatal("the fixture add-in cannot be registered: %s", registered.description().c_str());

  // "atelier_test CLASS [Qt Test arguments]" runs one class only.
  const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  const bool chosen = only.endsWith(QLatin1String("Test"));
  std::vector<char*> args(argv, argv + argc);
  if (chosen) args.erase(args.begin() + 1);
  const int count = static_cast<int>(args.size());

  atelier::testing::ApplicationTest application;
  atelier::testing::MenusTest menus;
  atelier::testing::CodeWindowTest codeWindows;
  atelier::testing::EditorTest editor;
  atelier::testing::FileGuardTest fileGuard;
  atelier::testing::AddInsTest addIns;
  atelier::testing::ProgramTest program;
  atelier::testing::RecoveryTest recovery;
  atelier::testing::WindowsFitTest windowsFit;
  int failed = 0;
  for (QObject* test : std::initializer_list<QObject*>{&application, &menus, &codeWindows, &fileGuard, &editor, &addIns,
                                                       &program, &recovery, &windowsFit}) {
    const QString name = QString::fromLatin1(test->metaObject()->className()).section(QLatin1String("::"), -1);
    if (!chosen || name == only) failed += QTest::qExec(test, count, args.data());
  }
  return failed == 0 ? 0 : 1;
}
