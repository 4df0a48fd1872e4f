// atelier's main window: the model's menu bar, a tab for each code window, the tool windows as
// docks. It observes the model and hands each change to the menus or the docks; the current tab
// is the model's active code window, whatever has the focus.
#pragma once

#include <QMainWindow>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

#include "environment/environment.h"
#include "environment/module_file_io.h"

class QTabWidget;

namespace atelier {

class DockView;
class EditorCodeWindow;
class EditorCommands;
class FileGuard;
class MenuView;

class MainWindow : public QMainWindow, private environment::Observer {
  Q_OBJECT

public:
  // The first size, where the screen has room for it (window_fit.h).
  static constexpr QSize kDefaultSize{960, 680};

  // `settingsPath`: where the docks' placements are kept.
  MainWindow(environment::Environment& environment, const QString& settingsPath);
  // Shuts down first when that was not done.
  ~MainWindow() override;

  // Opens the module file in a new tab, or shows its tab when it is already open; throws
  // environment::ModuleFileError naming the file.
  EditorCodeWindow& openFile(const QString& path);
  // A new untitled module (Module1, Module2, …) in a new tab.
  EditorCodeWindow& newModule();
  // Opens a module that was not read from its file (recovered text; untitled when `path` is
  // empty) in a new tab.
  EditorCodeWindow& openModule(const QString& path, environment::LoadedModule loaded);
  EditorCodeWindow* currentWindow() const;
  // The window of a tab, or null.
  EditorCodeWindow* windowAt(int tab) const;
  // Saves the window (an untitled one as saveAs does); a failure is reported and answers false.
  bool save(EditorCodeWindow& window);
  // Asks for a file name and saves the window there; false when cancelled or failed.
  bool saveAs(EditorCodeWindow& window);
  // Closes the window, asking first whether to save it when it changed; false when it stays.
  bool close(EditorCodeWindow& window);
  using QMainWindow::close;
  // Asks about every changed window in turn; false when the user cancels.
  bool askToSaveAll();
  // Disconnects every add-in (reverse order of connection) while every window is still there;
  // only the first call acts. Closing the window does it once the changes are dealt with.
  void shutDown();
  // Whether closing the window asks about changed windows (not when a screenshot is taken).
  void setAskBeforeClosing(bool ask) { askBeforeClosing_ = ask; }

  MenuView& menus() const { return *menus_; }
  EditorCommands& commands() const { return *commands_; }
  DockView& docks() const { return *docks_; }
  QTabWidget& tabs() const { return *tabs_; }
  FileGuard& fileGuard() const { return *fileGuard_; }

  void openWithDialog();
  void showAddInManager();

signals:
  // A tab opened, closed, became current, or its window changed name or state.
  void codeWindowsChanged();
  // A tool window was created, shown, hidden, renamed or closed.
  void toolWindowsChanged();
  // A module file was opened or saved under a new name.
  void fileOpened(const QString& path);
  // A code window got its tab.
  void codeWindowOpened(atelier::EditorCodeWindow& window);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void controlAdded(environment::ControlId parent, environment::ControlId control) override;
  void controlRemoved(environment::ControlId parent, environment::ControlId control) override;
  void controlChanged(environment::ControlId control) override;
  void toolWindowCreated(const environment::ToolWindowInfo& window) override;
  void toolWindowShown(environment::ToolWindowId window, bool visible) override;
  void toolWindowCaptionChanged(environment::ToolWindowId window) override;
  void toolWindowClosed(environment::ToolWindowId window) override;

  EditorCodeWindow& addWindow(std::shared_ptr<EditorCodeWindow> window);
  void showModifications(EditorCodeWindow& window);
  void showCurrent();
  QString nextUntitledName();
  int tabOf(const EditorCodeWindow& window) const;

  environment::Environment& environment_;
  MenuView* menus_;
  DockView* docks_;
  EditorCommands* commands_;
  QTabWidget* tabs_;
  std::vector<std::shared_ptr<EditorCodeWindow>> windows_;
  FileGuard* fileGuard_;
  int untitledCount_ = 0;
  bool askBeforeClosing_ = true;
  bool shutDown_ = false;
};

}  // namespace atelier
