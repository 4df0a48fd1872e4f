/*
 * Runs the atelier program as a separate process and judges it from outside, by its exit status,
 * its two outputs and the picture it writes. run() builds the command line and the environment,
 * waits for the end and returns an Outcome. The tests without a display cover the command line's
 * answers; the others use Qt's offscreen platform with --screenshot, which gives them an image to
 * load and measure.
 */
#include "program_test.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <string>
#include <vector>

#include "kt/version.h"
#include "main_window.h"
#include "process_runner.h"
#include "test_support.h"

namespace atelier::testing {
namespace {

struct Outcome {
  int status = -1;
  QString out;
  QString err;
};

// Runs atelier with its own settings folder; `display` false runs it with no display at all,
// `platform` names the offscreen platform with its options.
Outcome run(const QStringList& arguments, bool display, const QString& configFolder,
            const QString& platform = QStringLiteral("offscreen"), const QString& scaleFactor = QString()) {
  std::vector<std::string> argv{ATELIER_BINARY};
  for (const QString& argument : arguments) argv.push_back(argument.toStdString());
  kt::testing::ProcessOptions options;
  // The settings folder comes from the test, which passes a temporary one, so a run neither reads
  // nor changes the user's own settings.
  options.environment = {"XDG_CONFIG_HOME=" + configFolder.toStdString(), "DISPLAY", "WAYLAND_DISPLAY",
                         "QT_QPA_PLATFORM"};
  if (display) options.environment.push_back("QT_QPA_PLATFORM=" + platform.toStdString());
  if (!scaleFactor.isEmpty()) options.environment.push_back("QT_SCALE_FACTOR=" + scaleFactor.toStdString());
  // Bounds a run that would otherwise wait for a user, such as one whose window stays open.
  options.timeout = std::chrono::seconds(30);
  const kt::testing::ProcessResult result = kt::testing::runProcess(argv, "", options);
  return {result.status, QString::fromStdString(result.out), QString::fromStdString(result.err)};
}

}  // namespace

// `out` is the start of the standard output and `err` a part of the error output. An empty text
// demands that nothing was written there.
void ProgramTest::answersWithoutADisplay_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("out");
  QTest::addColumn<QString>("err");
  QTest::newRow("help") << QStringList{"--help"} << 0 << "Utilisation : atelier [--connect PROGID]..."
                        << "";
  QTest::newRow("version") << QStringList{"--version"} << 0
                           << QStringLiteral("atelier %1\n").arg(QLatin1String(kt::version)) << "";
  // Status 2 goes with a command line that is refused; the row without a display expects 1.
  QTest::newRow("unknown option") << QStringList{"--bogus", "a.bas"} << 2 << ""
                                  << "option inconnue « --bogus »";
  QTest::newRow("connect without its value") << QStringList{"--connect"} << 2 << ""
                                             << "--connect attend une valeur";
  // Both ways of giving the value, as the next argument and after "=", count as the same option.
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
  // A picture that wasn't written loads as a null image; the program's error output then goes into
  // the failure message.
  QVERIFY2(!image.isNull(), qPrintable(outcome.err));
  // Within the offscreen platform's screen, 800 x 800.
  QCOMPARE(image.size(), QSize(720, 680));
}

// A screen of 1400 x 900 at a scale factor of 1 and 2: the window opens within it.
void ProgramTest::firstSizeFitsTheScreen_data() {
  QTest::addColumn<QString>("scaleFactor");
  QTest::addColumn<QSize>("size");  // the picture's, in the screen's pixels
  QTest::newRow("1") << "1" << MainWindow::kDefaultSize;
  // At a factor of 2 the screen of 1400 x 900 pixels measures 700 x 450 units. The expected
  // picture is 630 x 405 units, nine tenths of each side, which makes 1260 x 810 pixels.
  QTest::newRow("2") << "2" << QSize(1260, 810);
}

void ProgramTest::firstSizeFitsTheScreen() {
  QFETCH(QString, scaleFactor);
  QFETCH(QSize, size);
  QTemporaryDir folder;
  const QString screens = folder.filePath(QStringLiteral("screens.json"));
  // The offscreen platform reads its screens from this file, named in the platform string below,
  // in place of its default one.
  writeBytes(screens, R"({"screens": [{"name": "petit", "x": 0, "y": 0, "width": 1400, "height": 900,
                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  const QString picture = folder.filePath(QStringLiteral("atelier.png"));
  const Outcome outcome = run({QStringLiteral("--screenshot"), picture, QStringLiteral(ATELIER_SAMPLE)}, true,
                              folder.path(), QStringLiteral("offscreen:configfile=") + screens, scaleFactor);
  QCOMPARE(outcome.status, 0);
  const QImage image(picture);
  QVERIFY2(!image.isNull(), qPrintable(outcome.err));
  QCOMPARE(image.size(), size);
}

// The absent file stands before the good one: the run must still write its picture, and tell of
// the failure by status 1 and the file's name in the error output.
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
