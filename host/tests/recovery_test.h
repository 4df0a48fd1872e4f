// Recovery of unsaved text: the recovery file written a pause after the last change and removed
// on saving or closing, the offer at start answered by an injected asker, and a start that
// cannot ask.
#pragma once

#include <QObject>
#include <QTemporaryDir>

#include <memory>

#include "atelier_session.h"

namespace atelier::testing {

class RecoveryTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void writesAPauseAfterTheLastChange();
  void removedOnSavingOrClosing();
  void offersWhatARunThatIsGoneLeft();
  void startThatCannotAskKeepsTheFiles();
  void unusableFolderIsReportedInFrench();

private:
  QString stateFolder() const;
  QString write(const QString& name, const QByteArray& bytes);

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<Session> session_;
};

}  // namespace atelier::testing
