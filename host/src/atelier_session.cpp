#include "atelier_session.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QImageWriter>
#include <QPixmap>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <exception>

#include "application.h"
#include "dock_view.h"
#include "failure_texts.h"
#include "forms/qt_services.h"
#include "main_window.h"
#include "recovery_keeper.h"

namespace atelier {
namespace {

// How long a screenshot waits for the window to be shown before it gives up.
constexpr int kExposureTimeoutMs = 10000;
constexpr int kExposurePollMs = 20;

environment::EnvironmentOptions optionsWith(forms::Services& services) {
  environment::EnvironmentOptions options;
  options.services = &services;
  return options;
}

// Every window that is shown (the main window, floating tool windows) is on the screen.
bool allExposed() {
  for (const QWidget* widget : QApplication::topLevelWidgets()) {
    const QWindow* handle = widget->windowHandle();
    if (widget->isVisible() && !(handle && handle->isExposed())) return false;
  }
  return true;
}

// Waits for the windows to be exposed and the events of their showing to be done, writes the
// screenshot, and ends the event loop with the status.
void takeScreenshotWhenShown(Application& app, MainWindow& window, const QString& path, bool startedWell) {
  auto* poll = new QTimer(&window);
  poll->setInterval(kExposurePollMs);
  const QDeadlineTimer deadline(kExposureTimeoutMs);
  QObject::connect(poll, &QTimer::timeout, &window, [&app, &window, path, startedWell, poll, deadline] {
    const bool shown = allExposed();
    if (!shown && !deadline.hasExpired()) return;
    poll->stop();
    poll->deleteLater();
    // A zero timer runs once the events that are already queued are done.
    QTimer::singleShot(0, &window, [&app, &window, path, startedWell, shown] {
      QString error = QStringLiteral("la fenêtre n'a pas été montrée en %1 s").arg(kExposureTimeoutMs / 1000);
      const bool written = shown && writeScreenshot(window, path, error);
      if (!written) app.report(QStringLiteral("--screenshot"), QStringLiteral("« %1 » : %2").arg(path, error));
      app.exit(written && startedWell ? ExitSuccess : ExitFailed);
      window.setAskBeforeClosing(false);
      window.close();
    });
  });
  poll->start();
}

}  // namespace

Session::Session(Application& app, const QString& settingsPath)
    : app_(app),
      services_(std::make_unique<forms::QtServices>()),
      previousServices_(forms::installServices(services_.get())),
      environment_(std::make_unique<environment::Environment>(optionsWith(*services_))),
      window_(std::make_unique<MainWindow>(*environment_, settingsPath)) {
  // The add-ins' boxes are modal over the main window.
  services_->setDialogParent(window_.get());
  recovery_ = startRecovery(*window_);
}

Session::~Session() {
  window_->shutDown();
  window_.reset();
  environment_.reset();
  forms::installServices(previousServices_);
}

bool Session::start(const CommandLine& line) {
  bool allWell = true;
  for (const std::string& file : line.files) {
    try {
      window_->openFile(QString::fromStdString(file));
    } catch (const std::exception& e) {
      reportStartFailure(QStringLiteral("Ouvrir"), failureText(e));
      allWell = false;
    }
  }
  if (recovery_) {
    const bool canAsk = app_.interactive() && QGuiApplication::platformName() != QLatin1String("offscreen");
    recovery_->offer(canAsk ? RecoveryAsker(askInDialog) : RecoveryAsker());
  }
  // Each connection is one action: what an add-in edits while it connects is one step of undo.
  const auto reportConnection = [&](const automation::Status& status) {
    if (status) return;
    reportStartFailure(QStringLiteral("Compléments"),
                       QStringLiteral("Un complément n'a pas pu être connecté :\n%1").arg(frenchText(status)));
    allWell = false;
  };
  {
    Application::ActionScope action(app_);
    for (const automation::Status& status : environment_->connectStartupAddIns()) reportConnection(status);
  }
  for (const std::string& progId : line.connect) {
    if (environment_->isConnected(progId)) continue;
    Application::ActionScope action(app_);
    reportConnection(environment_->connect(progId, environment::ConnectMode::CommandLine));
  }
  return allWell;
}

void Session::reportStartFailure(const QString& title, const QString& text) {
  // Standard error has it in either mode; the box only when someone is there to read it.
  if (app_.interactive()) std::fprintf(stderr, "atelier : %s : %s\n", qPrintable(title), qPrintable(text));
  app_.report(title, text);
}

bool writeScreenshot(QWidget& window, const QString& path, QString& error) {
  QImageWriter writer(path, "png");
  if (writer.write(window.grab().toImage())) return true;
  error = writer.errorString();
  return false;
}

int run(Application& app, const CommandLine& line) {
  if (line.screenshot) app.setInteractive(false);
  Session session(app, settingsPath());
  session.window().show();
  const bool startedWell = session.start(line);
  if (line.screenshot) {
    takeScreenshotWhenShown(app, session.window(), QString::fromStdString(*line.screenshot), startedWell);
  }
  const int status = app.exec();
  return status != ExitSuccess || startedWell ? status : ExitFailed;
}

}  // namespace atelier
