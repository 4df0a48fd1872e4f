// The menu bar as the model's command bar 1: its menus, the application's own entries, and the
// entries that add-ins add, change, click and delete.
#pragma once

#include <QObject>

#include <memory>

#include "atelier_session.h"

namespace atelier::testing {

class MenusTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void menuBarIsCommandBarOne();
  void applicationEntriesHaveTheirShortcuts();
  void captionsShowAsMenusShowThem_data();
  void captionsShowAsMenusShowThem();
  void entriesFollowTheModel();
  void failingClickIsReportedOnceAndTheEnvironmentGoesOn();

private:
  std::unique_ptr<Session> session_;
};

}  // namespace atelier::testing
