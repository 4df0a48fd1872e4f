/*
 * Checks that windows are fitted to the screen and that a docked tool window gets its width back.
 * The rules are first tried as plain geometry, from a table of rectangles, then seen at work in a
 * real session. There the fixture add-in is kept from loading at startup, so each test can prepare
 * the window or the settings before it connects the add-in and its tool window appears.
 */
#include "windows_fit_test.h"

#include <QDockWidget>
#include <QFile>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <algorithm>

#include "application.h"
#include "dock_view.h"
#include "fixture_addin.h"
#include "main_window.h"
#include "test_support.h"
#include "window_fit.h"

namespace atelier::testing {
namespace {

namespace fx = fixture_addin;

// Answers null while the add-in has shown no such window, so callers connect it first.
QDockWidget* firstDock(Session& session) {
  for (const environment::ToolWindowInfo& info : session.environment().toolWindows()) {
    if (info.caption == fx::firstWindow) return session.window().docks().dock(info.id);
  }
  return nullptr;
}

// As near `width` as the window's minimum lets it be.
void resizeAndSettle(QWidget& window, int width) {
  window.resize(width, window.height());
  // Qt does not let the window become narrower than its layout needs, so a request for 100 ends at
  // the minimum width.
  const int expected = std::max(width, window.minimumSizeHint().width());
  QTRY_COMPARE(window.width(), expected);
  // The docks keep whole from the event loop, once the layout is done.
  QTest::qWait(20);
}

}  // namespace

void WindowsFitTest::init() {
  // Places remembered by an earlier test would otherwise decide where the windows open.
  QFile::remove(settingsPath());
  session_ = std::make_unique<Session>(*Application::instance(), settingsPath());
  QVERIFY(session_->environment().setLoadAtStartup(fx::first, false));
}

void WindowsFitTest::cleanup() {
  if (session_) session_->window().setAskBeforeClosing(false);
  session_.reset();
}

// In the first row the window exceeds the area both ways and gets nine tenths of it: 630 of 700,
// and 391 of 435 (391.5 rounded down).
void WindowsFitTest::sizesAndPlacesFitTheAvailableArea_data() {
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QRect>("fitted");
  // The first size at a scale factor of 2 on a screen of 1400 x 900, less a panel of 30.
  QTest::newRow("too large") << QRect(0, 0, 960, 680) << QRect(0, 0, 700, 435) << QRect(0, 0, 630, 391);
  QTest::newRow("room enough") << QRect(0, 0, 960, 680) << QRect(0, 0, 1400, 870) << QRect(0, 0, 960, 680);
  // The size fits, so the window is moved and not shrunk: 1400 less its width of 320 puts it at
  // 1080.
  QTest::newRow("beyond the right") << QRect(1300, 100, 320, 210) << QRect(0, 0, 1400, 870)
                                    << QRect(1080, 100, 320, 210);
  // The area starts at 30, below a panel, so the top moves there and not to 0.
  QTest::newRow("above the top") << QRect(100, -50, 320, 210) << QRect(0, 30, 1400, 870) << QRect(100, 30, 320, 210);
  QTest::newRow("a second screen") << QRect(1500, 200, 320, 210) << QRect(1400, 0, 1000, 800)
                                   << QRect(1500, 200, 320, 210);
  // An empty area means nothing to fit into, and the geometry comes back unchanged.
  QTest::newRow("no screen") << QRect(5000, 5000, 960, 680) << QRect() << QRect(5000, 5000, 960, 680);
}

void WindowsFitTest::sizesAndPlacesFitTheAvailableArea() {
  QFETCH(QRect, geometry);
  QFETCH(QRect, available);
  QFETCH(QRect, fitted);
  QCOMPARE(fittedGeometry(geometry, available), fitted);
  QCOMPARE(fittedSize(geometry.size(), available), fitted.size());
}

// Narrowed until the dock gives way, then widened: the dock gets its document's minimum width
// back from the central widget.
void WindowsFitTest::aDockedWindowIsWholeAgainOnceThereIsRoom() {
  MainWindow& main = session_->window();
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  QVERIFY(session_->environment().connect(fx::first, environment::ConnectMode::AfterStartup));
  QDockWidget* dock = firstDock(*session_);
  QVERIFY(dock);
  QTRY_VERIFY(dock->isVisible());
  constexpr int kMinWidth = fx::panelMinWidth / 15;
  QVERIFY(dock->widget()->width() >= kMinWidth);

  resizeAndSettle(main, 100);
  // Without this squeeze the check after widening would prove nothing, as the dock would have kept
  // its width all along.
  QVERIFY2(dock->widget()->width() < kMinWidth, "the main window has no room for it");
  resizeAndSettle(main, 960);
  QTRY_VERIFY2(dock->widget()->width() >= kMinWidth, qPrintable(QString::number(dock->widget()->width())));
  // The dock takes back what it needs, give or take two pixels, and no more.
  QVERIFY(dock->widget()->width() <= kMinWidth + 2);
  QVERIFY2(main.centralWidget()->width() > 400, "the central widget keeps the rest");
}

// A floating place remembered on a larger screen comes back within this one.
void WindowsFitTest::aRememberedFloatingPlaceFitsTheScreen() {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  {
    // The inner scope ends before the add-in connects, so the settings are written out by the time
    // the place is read.
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("toolWindows/") + QString::fromLatin1(fx::firstPosition));
    settings.setValue(QStringLiteral("area"), static_cast<int>(Qt::RightDockWidgetArea));
    settings.setValue(QStringLiteral("floating"), true);
    // Starts about 100 pixels from the right edge and is twice as wide as the screen, so moving it
    // is not enough: it has to be shrunk too.
    settings.setValue(QStringLiteral("geometry"),
                      QRect(available.right() - 100, available.top() + 40, available.width() * 2, 300));
  }
  session_->window().show();
  QVERIFY(session_->environment().connect(fx::first, environment::ConnectMode::AfterStartup));
  QDockWidget* dock = firstDock(*session_);
  QVERIFY(dock);
  QVERIFY(dock->isFloating());
  // Retried, because a floating window may reach its final geometry some events later.
  QTRY_VERIFY2(
      available.contains(dock->geometry()),
      qPrintable(QStringLiteral("%1,%2 %3x%4").arg(dock->x()).arg(dock->y()).arg(dock->width()).arg(dock->height())));
}

}  // namespace atelier::testing
