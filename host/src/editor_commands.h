// The application's own entries in the model's menus and what they do: the file commands with
// the ten most recent files, the edit commands with find, replace and go to line, the tool
// windows in "Affichage" (checked while shown), the open code windows in "Fenêtres", and "À
// propos d'atelier" in "?". The fixed entries are the model's controls, so that an add-in sees
// them and may cancel them; the lists that change with the session are the menus' own entries.
// Also the main window's status bar and find bar.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <cstddef>
#include <memory>

#include "environment/environment.h"

class QAction;
class QMenu;
class QPlainTextEdit;

namespace atelier {

class CodeEditor;
class FindBar;
class MainWindow;
class RecentFiles;
class StatusBar;

class EditorCommands : public QObject {
  Q_OBJECT

public:
  // The menus of command bar 1 that hold the application's entries.
  enum Menu : std::size_t {
    FileMenu = 0,
    EditMenu = 1,
    ViewMenu = 2,
    AddInsMenu = 10,
    WindowsMenu = 11,
    HelpMenu = 12
  };

  // `settingsPath` keeps the recent files.
  EditorCommands(environment::Environment& environment, MainWindow& window, const QString& settingsPath);
  ~EditorCommands() override;

  FindBar& findBar() const { return *findBar_; }
  StatusBar& statusBar() const { return *statusBar_; }
  const RecentFiles& recentFiles() const { return *recent_; }

  // Asks for a line of the current code window and goes there.
  void goToLine();
  void showAbout();

private:
  void addEntries();
  QMenu* menu(std::size_t index) const;
  CodeEditor* currentEditor() const;
  // Cut, copy, paste or select all, in the text field that has the focus or else in the code
  // window.
  void edit(const char* slot);
  void undoOrRedo(bool undo);
  void openRecent(const QString& path);
  void showRecentFiles();
  void showToolWindows();
  void showCodeWindows();
  // Puts `fresh` in `menu` in place of `entries` (before `before`, or at the top).
  static void replaceEntries(QMenu& menu, QList<QAction*>& entries, QList<QAction*> fresh, QAction* before);

  environment::Environment& environment_;
  MainWindow& window_;
  std::unique_ptr<RecentFiles> recent_;
  FindBar* findBar_;
  StatusBar* statusBar_;
  QAction* quit_ = nullptr;
  QList<QAction*> recentEntries_;
  QList<QAction*> toolWindowEntries_;
  QList<QAction*> codeWindowEntries_;
};

}  // namespace atelier
