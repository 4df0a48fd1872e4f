// One run of atelier: the process's services, the environment and its main window, made in
// that order and let go in reverse, every add-in disconnected while the window is still whole.
#pragma once

#include <QString>

#include <memory>

#include "command_line.h"
#include "environment/environment.h"

class QWidget;

namespace forms {
class QtServices;
class Services;
}  // namespace forms

namespace atelier {

class Application;
class MainWindow;
class RecoveryKeeper;

class Session {
public:
  // Installs the desktop's services for the process; `settingsPath` keeps the docks' places.
  Session(Application& app, const QString& settingsPath);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  environment::Environment& environment() { return *environment_; }
  MainWindow& window() { return *window_; }
  // Null when the recovery folder cannot be used.
  RecoveryKeeper* recovery() { return recovery_.get(); }

  // Opens the command line's files, offers the unsaved text that runs which are gone left
  // (asking nothing when the application cannot ask), connects the add-ins that load at
  // start-up, then those that the command line names; reports each failure (standard error,
  // and a message box when the application is interactive) and goes on. Answers whether
  // everything worked.
  bool start(const CommandLine& line);

private:
  void reportStartFailure(const QString& title, const QString& text);

  Application& app_;
  std::unique_ptr<forms::QtServices> services_;
  forms::Services* previousServices_;
  std::unique_ptr<environment::Environment> environment_;
  // Outlives the window, whose tabs remove their recovery files as they go.
  std::unique_ptr<RecoveryKeeper> recovery_;
  std::unique_ptr<MainWindow> window_;
};

// Writes a PNG of `window` as it draws itself, docked tool windows included; on a failure,
// answers false and puts the reason in `error`.
bool writeScreenshot(QWidget& window, const QString& path, QString& error);

// Everything after the command line is read: a session started as asked, then the event loop,
// or the screenshot once the window is shown and the events are done. Answers the exit status.
int run(Application& app, const CommandLine& line);

}  // namespace atelier
