// What atelier's widget tests share: a scratch folder per test, files written and read byte for
// byte, the fixture add-in's log, answering the modal boxes that a step opens, and choosing a
// menu entry with the mouse as a user does.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace atelier {
class MainWindow;
}

namespace atelier::testing {

// The folder of the whole run: the registry, with the fixture add-in registered, and the log.
const QString& runFolder();
QString logPath();
QStringList logLines();
void clearLog();

QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);

// Runs `step` while every modal box that opens is handed to `answer` (which must close it),
// within a few seconds each; answers how many opened.
int answeringModals(const std::function<void()>& step, const std::function<void(QWidget&)>& answer);
// The texts of the message boxes that `step` opens, each answered with the button showing
// `button` (its access-key mark left out).
QStringList answeringMessages(const std::function<void()>& step, const QString& button = QStringLiteral("OK"));

// The menu of the menu bar whose caption shows `caption` (without access-key marks).
QMenu* menuOf(MainWindow& window, const QString& caption);
QAction* entryOf(QMenu& menu, const QString& caption);
// Opens the menu with a click on the menu bar and chooses the entry with a click, as a user does;
// false when there is no such entry or the menu does not open.
bool choose(MainWindow& window, const QString& menu, const QString& entry);

}  // namespace atelier::testing
