// atelier's application object: what a handler throws is reported once and the program goes on;
// the edits of one action are one step of undo in each document they touch.
#pragma once

#include <QObject>

namespace atelier::testing {

class ApplicationTest : public QObject {
  Q_OBJECT

private slots:
  void exceptionInAHandlerIsReportedOnce();
  void oneActionIsOneUndoStepPerDocument();
  void inputEventIsAnAction();
};

}  // namespace atelier::testing
