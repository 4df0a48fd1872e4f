/*
 * Drives the widgets from inside the test process and handles the files the tests share. Modal
 * boxes are the hard part: a step that opens one may not return until it closes, so
 * answeringModals polls from a timer while the step runs, and answeringMessages builds on it to
 * record texts and press buttons. Menu entries are found by their visible captions and chosen with
 * simulated clicks.
 */
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <vector>

#include "main_window.h"

namespace atelier::testing {
namespace {

constexpr int kModalWaitMs = 5000;

// Drops each marking '&' and keeps the character after it: "&File" gives "File" and "A && B" gives
// "A & B". A lone '&' at the end stays.
QString withoutAccessKeys(const QString& text) {
  QString plain;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    plain += text[i];
  }
  return plain;
}

}  // namespace

const QString& runFolder() {
  // Made on the first call and removed when the process ends, so callers share one folder
  // throughout the run.
  static const QTemporaryDir folder;
  static const QString path = folder.path();
  return path;
}

QString logPath() { return runFolder() + QStringLiteral("/fixture.log"); }

// A log that does not exist reads as empty and gives no lines.
QStringList logLines() { return QString::fromUtf8(readBytes(logPath())).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

void clearLog() { QFile::remove(logPath()); }

QByteArray readBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
    qFatal("cannot write %s", qPrintable(path));
  }
}

int answeringModals(const std::function<void()>& step, const std::function<void(QWidget&)>& answer) {
  int opened = 0;
  std::vector<QPointer<QWidget>> seen;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    // A box stays active until its answer runs and closes it, so later ticks must not count it
    // again. QPointer turns null when a box is destroyed, so a new box at the same address still
    // counts as new.
    for (const QPointer<QWidget>& known : seen) {
      if (known == modal) return;
    }
    seen.emplace_back(modal);
    ++opened;
    // Answered from a timer of its own: a timer does not fire again while its handler runs, and
    // the answer may open a box of its own that this one must find.
    QTimer::singleShot(0, modal, [modal, &answer] { answer(*modal); });
  });
  poll.start();
  // If the step blocks in a box's own event loop, the poll timer keeps firing there.
  step();
  // What the step queued (a dialog opened once its event is done) runs now.
  QTest::qWait(20);
  if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, kModalWaitMs)) {
    qWarning("a modal box is still open: its answer did not close it");
  }
  poll.stop();
  return opened;
}

QStringList answeringMessages(const std::function<void()>& step, const QString& button) {
  QStringList texts;
  answeringModals(step, [&](QWidget& modal) {
    auto* box = qobject_cast<QMessageBox*>(&modal);
    if (!box) {
      texts << QStringLiteral("(not a message box: %1)").arg(modal.objectName());
      modal.close();
      return;
    }
    // Recorded before the click, which may itself open another box; the texts thus stay in opening
    // order.
    texts << box->text();
    for (QAbstractButton* candidate : box->buttons()) {
      if (withoutAccessKeys(candidate->text()) == button) {
        candidate->click();
        return;
      }
    }
    // The note makes the caller's comparison fail with a readable text, and reject closes the box
    // so that the step can go on.
    texts.last() += QStringLiteral(" (no button %1)").arg(button);
    box->reject();
  });
  return texts;
}

QMenu* menuOf(MainWindow& window, const QString& caption) {
  for (QAction* action : window.menuBar()->actions()) {
    if (action->menu() && withoutAccessKeys(action->text()) == caption) return action->menu();
  }
  return nullptr;
}

QAction* entryOf(QMenu& menu, const QString& caption) {
  for (QAction* action : menu.actions()) {
    if (withoutAccessKeys(action->text()) == caption) return action;
  }
  return nullptr;
}

bool choose(MainWindow& window, const QString& menu, const QString& entry) {
  QMenu* popup = menuOf(window, menu);
  // Looked up before the menu opens, so an entry added only on opening is not found.
  QAction* action = popup ? entryOf(*popup, entry) : nullptr;
  if (!action) return false;
  QMenuBar* bar = window.menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(popup->menuAction()).center());
  if (!QTest::qWaitFor([popup] { return popup->isVisible(); }, kModalWaitMs)) return false;
  // True means that the click was sent, not that the action ran. If the entry runs a modal box
  // with exec, this click returns only once the box closes, so call choose from a step of
  // answeringModals then.
  QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(action).center());
  return true;
}

}  // namespace atelier::testing
