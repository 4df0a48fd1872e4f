/*
 * Keeps three views of the open modules in step: windows_, the model's own list of code windows,
 * and the tabs. A window enters through addWindow and leaves through close, and a tab is matched
 * to its window by the editor widget, since tabs can be dragged. Changes of name or state go
 * through showModifications to the tab's text, then, for the current tab, through showCurrent to
 * the title and the model's active window. What the model reports about controls and tool windows
 * is handed to the menus and docks. Add-ins are disconnected by shutDown before the windows are
 * taken from the model.
 */
#include "main_window.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>

#include <algorithm>
#include <exception>

#include "addin_manager.h"
#include "application.h"
#include "code_editor.h"
#include "code_window.h"
#include "dock_view.h"
#include "editor_commands.h"
#include "failure_texts.h"
#include "file_guard.h"
#include "menu_view.h"
#include "window_fit.h"

namespace atelier {
namespace {

constexpr const char* kName = "atelier";
constexpr const char* kModuleFilter =
    "Modules Visual Basic (*.bas *.cls *.frm *.ctl *.dsr *.pag);;Tous les fichiers (*)";

enum class SaveAnswer { Save, Discard, Cancel };

// Escape counts as Cancel, and so does whatever else is neither Yes nor No, so an unclear answer
// never discards changes.
SaveAnswer askToSave(QWidget* parent, const EditorCodeWindow& window) {
  QMessageBox box(
      QMessageBox::Question, QStringLiteral("Enregistrer"),
      QStringLiteral("Le module « %1 » a été modifié. Enregistrer les modifications ?").arg(window.fileName()),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
  box.setAccessibleName(QStringLiteral("Enregistrer"));
  box.button(QMessageBox::Yes)->setText(QStringLiteral("&Oui"));
  box.button(QMessageBox::No)->setText(QStringLiteral("&Non"));
  box.button(QMessageBox::Cancel)->setText(QStringLiteral("&Annuler"));
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes: return SaveAnswer::Save;
    case QMessageBox::No: return SaveAnswer::Discard;
    default: return SaveAnswer::Cancel;
  }
}

}  // namespace

MainWindow::MainWindow(environment::Environment& environment, const QString& settingsPath) : environment_(environment) {
  setObjectName(QStringLiteral("mainWindow"));
  setAccessibleName(QString::fromUtf8(kName));
  setWindowTitle(QString::fromUtf8(kName));
  resize(fittedSize(kDefaultSize, availableArea(*this)));
  setDockOptions(dockOptions() | QMainWindow::AllowTabbedDocks);

  menuBar()->setAccessibleName(QStringLiteral("Barre de menus"));
  menus_ = new MenuView(environment_, *menuBar());
  docks_ = new DockView(environment_, *this, settingsPath);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("codeWindows"));
  tabs_->setAccessibleName(QStringLiteral("Fenêtres de code"));
  tabs_->setTabsClosable(true);
  tabs_->setMovable(true);
  tabs_->setDocumentMode(true);
  tabs_->tabBar()->setAccessibleName(QStringLiteral("Onglets des fenêtres de code"));
  // QTabWidget does not expose the stack that holds its pages, so it is looked up among the
  // children, and its name is left unset if there is none.
  if (auto* pages = tabs_->findChild<QStackedWidget*>()) pages->setAccessibleName(QStringLiteral("Fenêtre de code"));
  setCentralWidget(tabs_);
  connect(tabs_, &QTabWidget::currentChanged, this, &MainWindow::showCurrent);
  connect(tabs_, &QTabWidget::tabCloseRequested, this, [this](int tab) {
    if (EditorCodeWindow* window = windowAt(tab)) close(*window);
  });

  fileGuard_ = new FileGuard(*this, windows_);
  // From here on the model calls straight into menus_ and docks_, so both must exist by now.
  // MenuView read the controls present when it was built; later ones reach it through these calls.
  environment_.setObserver(this);
  commands_ = new EditorCommands(environment_, *this, settingsPath);
}

// The model is held by reference and must outlive this window. Its active window is cleared before
// the windows are removed from it, and the observer goes last, before the members and child
// widgets are destroyed, so no later notification reaches them.
MainWindow::~MainWindow() {
  shutDown();
  environment_.setActiveCodeWindow(nullptr);
  for (const auto& window : windows_) environment_.removeCodeWindow(*window);
  environment_.setObserver(nullptr);
}

EditorCodeWindow& MainWindow::openFile(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  for (const auto& window : windows_) {
    // Canonical paths make two spellings of one file, such as a link and its target, compare
    // equal. The path is empty for a file that does not exist, and without the test two missing
    // files would count as the same one.
    if (!canonical.isEmpty() && QFileInfo(window->path()).canonicalFilePath() == canonical) {
      tabs_->setCurrentIndex(tabOf(*window));
      return *window;
    }
  }
  // The window is built before addWindow runs, so a file that cannot be read throws without
  // leaving a tab or a list entry behind.
  EditorCodeWindow& opened = addWindow(std::make_shared<EditorCodeWindow>(path));
  emit fileOpened(opened.path());
  return opened;
}

EditorCodeWindow& MainWindow::newModule() { return addWindow(EditorCodeWindow::untitled(nextUntitledName())); }

EditorCodeWindow& MainWindow::openModule(const QString& path, environment::LoadedModule loaded) {
  // A number is used up only when there is no path; a recovered module with a path leaves the
  // count alone.
  return addWindow(
      EditorCodeWindow::recovered(path, path.isEmpty() ? nextUntitledName() : QString(), std::move(loaded)));
}

// The count never goes down, so a closed window's number is not given again: once Module1 and
// Module2 are closed, the next is Module3.
QString MainWindow::nextUntitledName() { return QStringLiteral("Module%1").arg(++untitledCount_); }

EditorCodeWindow& MainWindow::addWindow(std::shared_ptr<EditorCodeWindow> window) {
  EditorCodeWindow& added = *window;
  // The window joins both lists before it gets a tab: adding the first tab makes it current at
  // once and runs showCurrent, which must find the window in windows_ to make it the active one.
  windows_.push_back(window);
  environment_.addCodeWindow(std::move(window));
  CodeEditor* editor = added.editor();
  // The editor is the context object, so the connection ends with it; close deletes the editor
  // while the window still exists, and the captured reference never outlives its target.
  connect(editor->document(), &QTextDocument::modificationChanged, editor,
          [this, &added] { showModifications(added); });
  const int tab = tabs_->addTab(editor, added.fileName());
  showModifications(added);
  tabs_->setCurrentIndex(tab);
  emit codeWindowOpened(added);
  return added;
}

EditorCodeWindow* MainWindow::currentWindow() const { return windowAt(tabs_->currentIndex()); }

bool MainWindow::save(EditorCodeWindow& window) {
  if (window.isUntitled()) return saveAs(window);
  try {
    // A false from fileGuard_ is passed on without a message from here; only an exception is
    // reported.
    return fileGuard_->save(window);
  } catch (const std::exception& e) {
    reportFailure(QStringLiteral("Enregistrer"), failureText(e));
    return false;
  }
}

bool MainWindow::saveAs(EditorCodeWindow& window) {
  const QString suggested = window.isUntitled() ? window.fileName() + QStringLiteral(".bas") : window.path();
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Enregistrer sous"), suggested,
                                                    QString::fromUtf8(kModuleFilter));
  if (path.isEmpty()) return false;
  try {
    window.saveAs(path);
  } catch (const std::exception& e) {
    reportFailure(QStringLiteral("Enregistrer sous"), failureText(e));
    return false;
  }
  // Called by hand because an unmodified window can change its name without modificationChanged
  // being emitted, and the tab would keep the old name.
  showModifications(window);
  emit fileOpened(window.path());
  return true;
}

// The window must be one of windows_, since the search result is used unchecked. Saying no to the
// save goes on to close; a cancel, or a save that fails or is itself cancelled, leaves everything
// in place.
bool MainWindow::close(EditorCodeWindow& window) {
  if (window.isModified()) {
    tabs_->setCurrentIndex(tabOf(window));
    switch (askToSave(this, window)) {
      case SaveAnswer::Save:
        if (!save(window)) return false;
        break;
      case SaveAnswer::Discard: break;
      case SaveAnswer::Cancel: return false;
    }
  }
  const auto kept = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == &window; });
  // This share keeps the window alive until the method returns; the erase and the removal from the
  // model could otherwise drop the last one while `window` is still used below.
  const std::shared_ptr<EditorCodeWindow> closing = *kept;
  windows_.erase(kept);
  environment_.removeCodeWindow(window);
  CodeEditor* editor = window.editor();
  tabs_->removeTab(tabs_->indexOf(editor));
  // removeTab takes the page out without deleting it, so the editor is deleted here.
  delete editor;
  // Closing a background tab leaves the same window current, so this call makes sure that
  // codeWindowsChanged is emitted for the close too.
  showCurrent();
  return true;
}

bool MainWindow::askToSaveAll() {
  // A copy: saving or closing may change the list.
  const auto windows = windows_;
  for (const auto& window : windows) {
    if (!window->isModified()) continue;
    tabs_->setCurrentIndex(tabOf(*window));
    switch (askToSave(this, *window)) {
      case SaveAnswer::Save:
        if (!save(*window)) return false;
        break;
      // Nothing is closed or reset: the window stays open and modified, and a second call would
      // ask about it again.
      case SaveAnswer::Discard: break;
      case SaveAnswer::Cancel: return false;
    }
  }
  return true;
}

void MainWindow::shutDown() {
  if (shutDown_) return;
  // Set before the disconnects, so a call that comes back in while they run returns at once.
  shutDown_ = true;
  QStringList failures;
  for (const automation::Status& status : environment_.disconnectAll(environment::DisconnectMode::HostShutdown)) {
    if (!status) failures << frenchText(status);
  }
  // Failures are gathered and shown in one message after the loop, so one add-in's failure does
  // not hold up reporting on the others.
  if (!failures.isEmpty()) {
    reportFailure(
        QStringLiteral("Compléments"),
        QStringLiteral("Des compléments n'ont pas été déconnectés proprement :\n%1").arg(failures.join(u'\n')));
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The questions come before shutDown because a cancel must leave the add-ins connected. After a
  // shutDown, or with asking turned off, the questions are skipped and the window closes.
  if (!shutDown_ && askBeforeClosing_ && !askToSaveAll()) {
    event->ignore();
    return;
  }
  shutDown();
  QMainWindow::closeEvent(event);
}

void MainWindow::controlAdded(environment::ControlId parent, environment::ControlId control) {
  menus_->controlAdded(parent, control);
}
void MainWindow::controlRemoved(environment::ControlId parent, environment::ControlId control) {
  menus_->controlRemoved(parent, control);
}
void MainWindow::controlChanged(environment::ControlId control) { menus_->controlChanged(control); }
// As in the three methods after it, the docks are updated before the signal, so listeners find
// them already in their new state.
void MainWindow::toolWindowCreated(const environment::ToolWindowInfo& window) {
  docks_->toolWindowCreated(window);
  emit toolWindowsChanged();
}
void MainWindow::toolWindowShown(environment::ToolWindowId window, bool visible) {
  docks_->toolWindowShown(window, visible);
  emit toolWindowsChanged();
}
void MainWindow::toolWindowCaptionChanged(environment::ToolWindowId window) {
  docks_->toolWindowCaptionChanged(window);
  emit toolWindowsChanged();
}
void MainWindow::toolWindowClosed(environment::ToolWindowId window) {
  docks_->toolWindowClosed(window);
  emit toolWindowsChanged();
}

void MainWindow::openWithDialog() {
  const QStringList paths = QFileDialog::getOpenFileNames(this, QStringLiteral("Ouvrir un module"), QString(),
                                                          QString::fromUtf8(kModuleFilter));
  for (const QString& path : paths) {
    // The try is inside the loop so that one unreadable file is reported and the rest still open.
    // A cancelled dialog gives an empty list.
    try {
      openFile(path);
    } catch (const std::exception& e) {
      reportFailure(QStringLiteral("Ouvrir"), failureText(e));
    }
  }
}

void MainWindow::showAddInManager() {
  AddInManager manager(environment_, this);
  manager.exec();
}

void MainWindow::showModifications(EditorCodeWindow& window) {
  const int tab = tabOf(window);
  if (tab < 0) return;
  // A modified read-only module named Module1 shows as "Module1 [lecture seule] *".
  tabs_->setTabText(tab, window.fileName() + (window.readOnly() ? QStringLiteral(" [lecture seule]") : QString()) +
                             (window.isModified() ? QStringLiteral(" *") : QString()));
  const QString where = window.isUntitled() ? window.fileName() : window.path();
  tabs_->setTabToolTip(tab,
                       window.readOnlyReason().isEmpty() ? where : where + QLatin1Char('\n') + window.readOnlyReason());
  if (tab == tabs_->currentIndex()) showCurrent();
}

void MainWindow::showCurrent() {
  EditorCodeWindow* window = currentWindow();
  // The model learns the active window before codeWindowsChanged goes out, so listeners can rely
  // on it. Without tabs it is null.
  environment_.setActiveCodeWindow(window);
  if (!window) {
    setWindowTitle(QString::fromUtf8(kName));
    setWindowModified(false);
  } else {
    // Qt replaces "[*]" with an asterisk while the window is marked modified: "Module1[*] —
    // atelier" shows as "Module1* — atelier". The title is set first because Qt warns when a
    // window is marked modified and its title has no such mark.
    setWindowTitle(window->fileName() + QStringLiteral("[*] — ") + QString::fromUtf8(kName));
    setWindowModified(window->isModified());
  }
  emit codeWindowsChanged();
}

// Looked up afresh on each call, since dragging or closing tabs shifts the indexes; -1 means that
// the window has no tab.
int MainWindow::tabOf(const EditorCodeWindow& window) const {
  return window.editor() ? tabs_->indexOf(window.editor()) : -1;
}

EditorCodeWindow* MainWindow::windowAt(int tab) const {
  const QWidget* editor = tab >= 0 ? tabs_->widget(tab) : nullptr;
  for (const auto& window : windows_) {
    // The null test keeps a window without an editor from matching when the index is -1, which
    // currentIndex gives when there are no tabs.
    if (editor && window->editor() == editor) return window.get();
  }
  return nullptr;
}

}  // namespace atelier
