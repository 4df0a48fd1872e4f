// The editor's basics as a user meets them: the menus and their entries, new modules and Save
// As, find and replace, go to line, the status bar, read-only files, the colouring of the code,
// the recent files, the lists of tool windows and code windows, and Qt's texts in French.
#pragma once

#include <QObject>
#include <QTemporaryDir>

#include <memory>

#include "atelier_session.h"

namespace atelier::testing {

class EditorTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void menusHoldTheirEntries();
  void emptyMenusAreDisabledUntilAnEntryComes();
  void newModuleIsSavedAsAFile_data();
  void newModuleIsSavedAsAFile();
  void findWrapsAndHonoursItsOptions();
  void replacementsAreOneUndoStepEach();
  void goToLineMovesTheCaret();
  void statusBarShowsCaretAndFile_data();
  void statusBarShowsCaretAndFile();
  void readOnlyFileIsMarkedAndBeeps();
  void codeIsColouredFromTheKeywordTable_data();
  void codeIsColouredFromTheKeywordTable();
  void colouringFollowsEditsAndThePalette();
  void recentFilesAreRemembered();
  void toolAndCodeWindowsAreListed();
  void editEntriesActOnTheFocusedText();
  void aboutShowsTheVersion();
  void qtTextsAreFrench();
  void failuresAreFrenchAndNameTheFile();

private:
  QString write(const QString& name, const QByteArray& bytes);
  void startSession();

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<Session> session_;
};

}  // namespace atelier::testing
