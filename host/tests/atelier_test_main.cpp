// atelier's widget tests, offscreen, in one program: the registry, the settings, the recovery
// files and the fixture add-in's log live in a scratch folder of the run, and the fixture add-in
// is registered there.
#include <QTest>

#include <initializer_list>
#include <vector>

#include "application.h"
#include "automation/client.h"
#include "fixture_addin.h"
#include "test_support.h"

#include "addins_test.h"
#include "application_test.h"
#include "code_window_test.h"
#include "menus_test.h"
#include "program_test.h"
#include "recovery_test.h"

int main(int argc, char** argv) {
  const QString& folder = atelier::testing::runFolder();
  qputenv("AUTOMATION_REGISTRY", (folder + QStringLiteral("/registry")).toUtf8());
  qputenv("XDG_CONFIG_HOME", (folder + QStringLiteral("/config")).toUtf8());
  qputenv("XDG_STATE_HOME", (folder + QStringLiteral("/state")).toUtf8());
  qputenv(fixture_addin::logVariable, atelier::testing::logPath().toUtf8());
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
  atelier::testing::AddInsTest addIns;
  atelier::testing::ProgramTest program;
  atelier::testing::RecoveryTest recovery;
  int failed = 0;
  for (QObject* test :
       std::initializer_list<QObject*>{&application, &menus, &codeWindows, &addIns, &program, &recovery}) {
    const QString name = QString::fromLatin1(test->metaObject()->className()).section(QLatin1String("::"), -1);
    if (!chosen || name == only) failed += QTest::qExec(test, count, args.data());
  }
  return failed == 0 ? 0 : 1;
}
