// Windows that fit: sizes and remembered places within the screen's available area, and a
// docked tool window that keeps its document whole while the main window has room.
#pragma once

#include <QObject>

#include <memory>

#include "atelier_session.h"

namespace atelier::testing {

class WindowsFitTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void sizesAndPlacesFitTheAvailableArea_data();
  void sizesAndPlacesFitTheAvailableArea();
  void aDockedWindowIsWholeAgainOnceThereIsRoom();
  void aRememberedFloatingPlaceFitsTheScreen();

private:
  std::unique_ptr<Session> session_;
};

}  // namespace atelier::testing
