// Add-ins hosted by atelier, through the fixture add-in: the add-in manager, their menu entries
// and tool windows, one undo step per call, failures, start-up and command-line connections,
// and disconnection at quit.
#pragma once

#include <QObject>

#include <memory>

#include "atelier_session.h"

namespace atelier::testing {

class AddInsTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void managerListsLoadsAndUnloads();
  void entryClickIsOneUndoStep();
  void toolWindowButtonIsOneUndoStep();
  void failingConnectionIsReportedOnce();
  void refusalsAreSaidInFrenchNamingTheFile();
  void startUpAndCommandLineConnections();
  void quittingDisconnectsInReverseOrderFirst();
  void closingADockHidesIt();
  void dockPlacementIsRemembered();
  void screenshotIsTheWindowsOwnGrab();
  void everythingHasAnAccessibleName();

private:
  void startSession();

  std::unique_ptr<Session> session_;
};

}  // namespace atelier::testing
