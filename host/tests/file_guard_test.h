// The editor and other programs' work on its files: a save that finds the file changed, replaced
// or deleted asks first, the main window's focus reloads what changed, an unchanged tab writes
// nothing, and a failed save keeps everything.
#pragma once

#include <QObject>
#include <QTemporaryDir>

#include <memory>

#include "atelier_session.h"

namespace atelier::testing {

class FileGuardTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void aSaveAsksAboutAnotherProgramsChange_data();
  void aSaveAsksAboutAnotherProgramsChange();
  void theQuestionsAreBoxesThatCancelByDefault();
  void aTabWithoutChangeWritesNothing();
  void theFocusReloadsOrAsks();
  void aSaveReplacesASingleLinkFileAtomically();
  void aFailedSaveKeepsTheFileAndTheChanges();

private:
  QString write(const QString& name, const QByteArray& bytes);

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<Session> session_;
};

}  // namespace atelier::testing
