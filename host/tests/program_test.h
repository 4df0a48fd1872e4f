// The atelier program itself, run as a user or a script runs it: help, version, usage errors,
// files that cannot be opened, and --screenshot.
#pragma once

#include <QObject>

namespace atelier::testing {

class ProgramTest : public QObject {
  Q_OBJECT

private slots:
  void answersWithoutADisplay_data();
  void answersWithoutADisplay();
  void screenshotWritesTheMainWindow();
  void firstSizeFitsTheScreen_data();
  void firstSizeFitsTheScreen();
  void fileThatCannotBeOpenedIsLeftOut();
};

}  // namespace atelier::testing
