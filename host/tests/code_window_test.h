// Code windows over module files: what the editor shows, saving byte for byte, read-only files,
// edits through the environment's code window and their undo, selections, the questions on
// closing, and which window is the model's active one.
#pragma once

#include <QObject>
#include <QTemporaryDir>

#include <memory>

#include "atelier_session.h"

namespace atelier::testing {

class CodeWindowTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void showsTheCodeLinesOnly();
  void savesByteForByte_data();
  void savesByteForByte();
  void readOnlyFileOpensReadOnly();
  void editsThroughTheCodeWindow();
  void editsFollowWhatTheUserTyped();
  void carriageReturnInsideALine();
  void manyReplacementsAreOneUndoStep();
  void selectionCountsCharacters_data();
  void selectionCountsCharacters();
  void closingAChangedWindowAsks_data();
  void closingAChangedWindowAsks();
  void quittingAsksAboutEachChangedWindow_data();
  void quittingAsksAboutEachChangedWindow();
  void titleShowsTheChangeMark();
  void activeWindowIsTheCurrentTab();

private:
  QString write(const QString& name, const QByteArray& bytes);

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<Session> session_;
};

}  // namespace atelier::testing
