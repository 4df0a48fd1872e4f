#include "program_test.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "main_window.h"
#include "test_support.h"

namespace atelier::testing {
namespace {

struct Outcome {
  int status = -1;
  QString out;
  QString err;
};

// Runs atelier with its own settings folder; `display` false runs it with no display at all.
Outcome run(const QStringList& arguments, bool display, const QString& configFolder) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder);
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    environment.remove(QString::fromLatin1(name));
  if (display) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(ATELIER_BINARY), arguments);
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished();
    return {};
  }
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace

void ProgramTest::answersWithoutADisplay_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("out");
  QTest::addColumn<QString>("err");
  QTest::newRow("help") << QStringList{"--help"} << 0 << "Utilisation : atelier [--connect PROGID]..."
                        << "";
  QTest::newRow("version") << QStringList{"--version"} << 0 << "atelier " ATELIER_VERSION "\n"
                           << "";
  QTest::newRow("unknown option") << QStringList{"--bogus", "a.bas"} << 2 << ""
                                  << "option inconnue « --bogus »";
  QTest::newRow("connect without its value") << QStringList{"--connect"} << 2 << ""
                                             << "--connect attend une valeur";
  QTest::newRow("two screenshots") << QStringList{"--screenshot", "a.png", "--screenshot=b.png"} << 2 << ""
                                   << "--screenshot est donné deux fois";
  QTest::newRow("no display") << QStringList{"a.bas"} << 1 << ""
                              << "pas d'affichage";
}

void ProgramTest::answersWithoutADisplay() {
  QFETCH(QStringList, arguments);
  QFETCH(int, status);
  QFETCH(QString, out);
  QFETCH(QString, err);
  QTemporaryDir config;
  const Outcome outcome = run(arguments, false, config.path());
  QCOMPARE(outcome.status, status);
  QVERIFY2(out.isEmpty() ? outcome.out.isEmpty() : outcome.out.startsWith(out), qPrintable(outcome.out));
  QVERIFY2(err.isEmpty() ? outcome.err.isEmpty() : outcome.err.contains(err), qPrintable(outcome.err));
}

void ProgramTest::screenshotWritesTheMainWindow() {
  QTemporaryDir folder;
  const QString picture = folder.filePath(QStringLiteral("atelier.png"));
  const Outcome outcome =
      run({QStringLiteral("--screenshot"), picture, QStringLiteral(ATELIER_SAMPLE)}, true, folder.path());
  QCOMPARE(outcome.status, 0);
  const QImage image(picture);
  QVERIFY2(!image.isNull(), qPrintable(outcome.err));
  QCOMPARE(image.size(), MainWindow::kDefaultSize);
}

void ProgramTest::fileThatCannotBeOpenedIsLeftOut() {
  QTemporaryDir folder;
  const QString picture = folder.filePath(QStringLiteral("atelier.png"));
  const QString missing = folder.filePath(QStringLiteral("Absent.bas"));
  const Outcome outcome =
      run({QStringLiteral("--screenshot"), picture, missing, QStringLiteral(ATELIER_SAMPLE)}, true, folder.path());
  QCOMPARE(outcome.status, 1);
  QVERIFY2(outcome.err.contains(QStringLiteral("Absent.bas")), qPrintable(outcome.err));
  QVERIFY(!QImage(picture).isNull());
}

}  // namespace atelier::testing
