#include "main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>

#include <algorithm>
#include <exception>
#include <functional>

#include "addin_manager.h"
#include "application.h"
#include "code_editor.h"
#include "code_window.h"
#include "dock_view.h"
#include "menu_view.h"

namespace atelier {
namespace {

constexpr const char* kName = "atelier";
constexpr const char* kModuleFilter =
    "Modules Visual Basic (*.bas *.cls *.frm *.ctl *.dsr *.pag);;Tous les fichiers (*)";

// The menus of command bar 1 that the application's own entries go into.
enum MenuIndex : std::size_t { FileMenu = 0, EditMenu = 1, AddInsMenu = 10 };

enum class SaveAnswer { Save, Discard, Cancel };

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

// Runs once the current event is done: for what opens a dialog or closes windows, so that it
// never runs inside the model's handling of a click.
void later(QObject* context, std::function<void()> action) {
  QMetaObject::invokeMethod(context, std::move(action), Qt::QueuedConnection);
}

}  // namespace

MainWindow::MainWindow(environment::Environment& environment, const QString& settingsPath) : environment_(environment) {
  setObjectName(QStringLiteral("mainWindow"));
  setAccessibleName(QString::fromUtf8(kName));
  setWindowTitle(QString::fromUtf8(kName));
  resize(kDefaultSize);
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
  if (auto* pages = tabs_->findChild<QStackedWidget*>()) pages->setAccessibleName(QStringLiteral("Fenêtre de code"));
  setCentralWidget(tabs_);
  connect(tabs_, &QTabWidget::currentChanged, this, &MainWindow::showCurrent);
  connect(tabs_, &QTabWidget::tabCloseRequested, this, [this](int tab) {
    if (EditorCodeWindow* window = windowAt(tab)) close(*window);
  });

  environment_.setObserver(this);
  addViewButtons();
}

MainWindow::~MainWindow() {
  shutDown();
  environment_.setActiveCodeWindow(nullptr);
  for (const auto& window : windows_) environment_.removeCodeWindow(*window);
  environment_.setObserver(nullptr);
}

void MainWindow::addViewButtons() {
  const std::vector<environment::ControlId> menus = environment_.controls(environment_.menuBar());
  const auto add = [&](std::size_t menu, const char* caption, const char* keys, std::function<void()> action) {
    if (menu >= menus.size()) return;
    const environment::ControlId id = environment_.addViewButton(menus[menu], caption, std::move(action));
    if (QAction* entry = menus_->action(id); entry && keys) entry->setShortcut(QKeySequence(QString::fromLatin1(keys)));
  };
  add(FileMenu, "&Ouvrir…", "Ctrl+O", [this] { later(this, [this] { openWithDialog(); }); });
  add(FileMenu, "&Enregistrer", "Ctrl+S", [this] {
    if (EditorCodeWindow* window = currentWindow()) save(*window);
  });
  add(FileMenu, "&Fermer", "Ctrl+W", [this] {
    later(this, [this] {
      if (EditorCodeWindow* window = currentWindow()) close(*window);
    });
  });
  add(FileMenu, "&Quitter", "Ctrl+Q", [this] { later(this, [this] { close(); }); });
  add(EditMenu, "&Annuler", "Ctrl+Z", [this] { undoOrRedo(true); });
  add(EditMenu, "&Rétablir", "Ctrl+Shift+Z", [this] { undoOrRedo(false); });
  add(AddInsMenu, "&Gestionnaire de compléments…", nullptr, [this] { later(this, [this] { showAddInManager(); }); });
}

EditorCodeWindow& MainWindow::openFile(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  for (const auto& window : windows_) {
    if (!canonical.isEmpty() && QFileInfo(window->path()).canonicalFilePath() == canonical) {
      tabs_->setCurrentIndex(tabOf(*window));
      return *window;
    }
  }
  return addTab(std::make_shared<EditorCodeWindow>(path));
}

EditorCodeWindow& MainWindow::openModule(const QString& path, environment::LoadedModule loaded) {
  return addTab(std::make_shared<EditorCodeWindow>(path, std::move(loaded)));
}

EditorCodeWindow& MainWindow::addTab(const std::shared_ptr<EditorCodeWindow>& window) {
  EditorCodeWindow& opened = *window;
  windows_.push_back(window);
  environment_.addCodeWindow(window);
  CodeEditor* editor = opened.editor();
  connect(editor->document(), &QTextDocument::modificationChanged, editor,
          [this, &opened] { showModifications(opened); });
  const int tab = tabs_->addTab(editor, opened.fileName());
  tabs_->setTabToolTip(tab, opened.readOnlyReason().isEmpty()
                                ? opened.path()
                                : opened.path() + QLatin1Char('\n') + opened.readOnlyReason());
  showModifications(opened);
  tabs_->setCurrentIndex(tab);
  emit codeWindowOpened(opened);
  return opened;
}

EditorCodeWindow* MainWindow::currentWindow() const { return windowAt(tabs_->currentIndex()); }

bool MainWindow::save(EditorCodeWindow& window) {
  if (window.path().isEmpty()) {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Enregistrer le module"), QString(),
                                                      QString::fromUtf8(kModuleFilter));
    if (path.isEmpty()) return false;
    window.setPath(path);
  }
  try {
    window.save();
    return true;
  } catch (const std::exception& e) {
    reportFailure(QStringLiteral("Enregistrer"), QString::fromUtf8(e.what()));
    return false;
  }
}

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
  const std::shared_ptr<EditorCodeWindow> closing = *kept;
  windows_.erase(kept);
  environment_.removeCodeWindow(window);
  CodeEditor* editor = window.editor();
  tabs_->removeTab(tabs_->indexOf(editor));
  delete editor;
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
      case SaveAnswer::Discard: break;
      case SaveAnswer::Cancel: return false;
    }
  }
  return true;
}

void MainWindow::shutDown() {
  if (shutDown_) return;
  shutDown_ = true;
  QStringList failures;
  for (const automation::Status& status : environment_.disconnectAll(environment::DisconnectMode::HostShutdown)) {
    if (!status) failures << QString::fromStdString(status.description());
  }
  if (!failures.isEmpty()) {
    reportFailure(
        QStringLiteral("Compléments"),
        QStringLiteral("Des compléments n'ont pas été déconnectés proprement :\n%1").arg(failures.join(u'\n')));
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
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
void MainWindow::toolWindowCreated(const environment::ToolWindowInfo& window) { docks_->toolWindowCreated(window); }
void MainWindow::toolWindowShown(environment::ToolWindowId window, bool visible) {
  docks_->toolWindowShown(window, visible);
}
void MainWindow::toolWindowCaptionChanged(environment::ToolWindowId window) {
  docks_->toolWindowCaptionChanged(window);
}
void MainWindow::toolWindowClosed(environment::ToolWindowId window) { docks_->toolWindowClosed(window); }

void MainWindow::openWithDialog() {
  const QStringList paths = QFileDialog::getOpenFileNames(this, QStringLiteral("Ouvrir un module"), QString(),
                                                          QString::fromUtf8(kModuleFilter));
  for (const QString& path : paths) {
    try {
      openFile(path);
    } catch (const std::exception& e) {
      reportFailure(QStringLiteral("Ouvrir"), QString::fromUtf8(e.what()));
    }
  }
}

void MainWindow::showAddInManager() {
  AddInManager manager(environment_, this);
  manager.exec();
}

void MainWindow::undoOrRedo(bool undo) {
  EditorCodeWindow* window = currentWindow();
  if (!window) return;
  if (undo) {
    window->editor()->undo();
  } else {
    window->editor()->redo();
  }
}

void MainWindow::showModifications(EditorCodeWindow& window) {
  const int tab = tabOf(window);
  if (tab < 0) return;
  tabs_->setTabText(tab, window.fileName() + (window.isModified() ? QStringLiteral(" *") : QString()));
  if (tab == tabs_->currentIndex()) showCurrent();
}

void MainWindow::showCurrent() {
  EditorCodeWindow* window = currentWindow();
  environment_.setActiveCodeWindow(window);
  if (!window) {
    setWindowTitle(QString::fromUtf8(kName));
    setWindowModified(false);
    return;
  }
  setWindowTitle(window->fileName() + QStringLiteral("[*] — ") + QString::fromUtf8(kName));
  setWindowModified(window->isModified());
}

int MainWindow::tabOf(const EditorCodeWindow& window) const {
  return window.editor() ? tabs_->indexOf(window.editor()) : -1;
}

EditorCodeWindow* MainWindow::windowAt(int tab) const {
  const QWidget* editor = tab >= 0 ? tabs_->widget(tab) : nullptr;
  for (const auto& window : windows_) {
    if (editor && window->editor() == editor) return window.get();
  }
  return nullptr;
}

}  // namespace atelier
