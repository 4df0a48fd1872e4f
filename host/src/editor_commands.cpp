/*
 * Fills the model's menus with the application's actions and keeps three changing lists in them up
 * to date. Fixed entries are made once through the environment, and the menu view gives back the
 * matching QAction for shortcuts. Recent files, tool windows and code windows are plain QActions,
 * rebuilt from scratch when the main window signals a change. Actions that open a dialog or close
 * something go through a queued call, so the click that chose them has finished first. Nothing
 * caches the current editor: it is looked up at the moment of use.
 */
#include "editor_commands.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>

#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "application.h"
#include "code_editor.h"
#include "code_window.h"
#include "failure_texts.h"
#include "find_bar.h"
#include "go_to_line.h"
#include "kt/version.h"
#include "main_window.h"
#include "menu_view.h"
#include "recent_files.h"
#include "status_bar.h"

namespace atelier {
namespace {

// Runs once the current event is done: for what opens a dialog or closes windows, so that it
// never runs inside the model's handling of a click.
void later(QObject* context, std::function<void()> action) {
  // The queued call belongs to `context`: if that object is destroyed before the event loop gets
  // to it, Qt drops the action, so captured references to it are not used afterwards.
  QMetaObject::invokeMethod(context, std::move(action), Qt::QueuedConnection);
}

// An entry of a numbered list: "&1 " to "&9 ", then "1&0 ".
QString numbered(int number, const QString& text) {
  // The mnemonic goes before the last digit: 7 gives "&7 ", 10 gives "1&0 ", and 12 gives "1&2 ",
  // which shares its key with entry 2. Ampersands in the text are doubled because Qt would
  // otherwise take them as mnemonics.
  QString key = QString::number(number);
  key.insert(key.size() - 1, QLatin1Char('&'));
  return key + QLatin1Char(' ') + QString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace

// The order counts: addEntries sets quit_, without which showRecentFiles does nothing, so the
// lists are filled last.
EditorCommands::EditorCommands(environment::Environment& environment, MainWindow& window, const QString& settingsPath)
    : QObject(&window),
      environment_(environment),
      window_(window),
      recent_(std::make_unique<RecentFiles>(settingsPath)) {
  statusBar_ = new StatusBar(&window_);
  window_.setStatusBar(statusBar_);
  // The find bar gets a function rather than an editor, so it follows the user from tab to tab and
  // sees null when no code window is open.
  findBar_ = new FindBar([this]() -> QPlainTextEdit* { return currentEditor(); },
                         [this](const QString& message) { statusBar_->say(message); }, &window_);
  window_.addToolBar(Qt::BottomToolBarArea, findBar_);
  addEntries();

  connect(&window_, &MainWindow::codeWindowsChanged, this, [this] {
    statusBar_->showWindow(window_.currentWindow());
    showCodeWindows();
  });
  connect(&window_, &MainWindow::toolWindowsChanged, this, &EditorCommands::showToolWindows);
  connect(&window_, &MainWindow::fileOpened, this, [this](const QString& path) {
    recent_->add(path);
    showRecentFiles();
  });
  showRecentFiles();
  showCodeWindows();
}

// Defined here, where RecentFiles is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
EditorCommands::~EditorCommands() = default;

void EditorCommands::addEntries() {
  const std::vector<environment::ControlId> menus = environment_.controls(environment_.menuBar());
  const auto add = [&](std::size_t menu, const char* caption, const char* keys, std::function<void()> action) {
    // A menu bar with fewer menus than the index asks for gets no entry, and the caller receives
    // null.
    if (menu >= menus.size()) return static_cast<QAction*>(nullptr);
    const environment::ControlId id = environment_.addViewButton(menus[menu], caption, std::move(action));
    QAction* entry = window_.menus().action(id);
    if (entry && keys) entry->setShortcut(QKeySequence(QString::fromLatin1(keys)));
    return entry;
  };
  MainWindow& w = window_;
  add(FileMenu, "&Nouveau", "Ctrl+N", [&w] { w.newModule(); });
  add(FileMenu, "&Ouvrir…", "Ctrl+O", [&w] { later(&w, [&w] { w.openWithDialog(); }); });
  add(FileMenu, "&Enregistrer", "Ctrl+S", [&w] {
    EditorCodeWindow* window = w.currentWindow();
    if (!window) return;
    // An untitled module asks for its name in a dialog, which waits for the click to be done.
    if (window->isUntitled()) {
      // The current window is looked up again when the queued call runs, since the one seen at the
      // click may be closed or no longer in front by then.
      later(&w, [&w] {
        if (EditorCodeWindow* untitled = w.currentWindow()) w.save(*untitled);
      });
    } else {
      w.save(*window);
    }
  });
  add(FileMenu, "Enregistrer &sous…", "Ctrl+Shift+S", [&w] {
    later(&w, [&w] {
      if (EditorCodeWindow* window = w.currentWindow()) w.saveAs(*window);
    });
  });
  add(FileMenu, "&Fermer", "Ctrl+W", [&w] {
    later(&w, [&w] {
      if (EditorCodeWindow* window = w.currentWindow()) w.close(*window);
    });
  });
  // Kept as the anchor of the recent files, which are inserted just above it.
  quit_ = add(FileMenu, "&Quitter", "Ctrl+Q", [&w] { later(&w, [&w] { w.close(); }); });

  add(EditMenu, "&Annuler", "Ctrl+Z", [this] { undoOrRedo(true); });
  add(EditMenu, "&Rétablir", "Ctrl+Shift+Z", [this] { undoOrRedo(false); });
  // These names are resolved at run time as Qt slots, so a misspelt one compiles and then does
  // nothing but log a warning.
  add(EditMenu, "Co&uper", "Ctrl+X", [this] { edit("cut"); });
  add(EditMenu, "&Copier", "Ctrl+C", [this] { edit("copy"); });
  add(EditMenu, "C&oller", "Ctrl+V", [this] { edit("paste"); });
  add(EditMenu, "&Sélectionner tout", "Ctrl+A", [this] { edit("selectAll"); });
  add(EditMenu, "Rec&hercher…", "Ctrl+F", [this] { findBar_->open(false); });
  add(EditMenu, "Rem&placer…", "Ctrl+H", [this] { findBar_->open(true); });
  add(EditMenu, "Sui&vant", "F3", [this] { findBar_->findNext(false); });
  add(EditMenu, "Pré&cédent", "Shift+F3", [this] { findBar_->findNext(true); });
  add(EditMenu, "A&tteindre la ligne…", "Ctrl+G", [this] { later(this, [this] { goToLine(); }); });

  add(AddInsMenu, "&Gestionnaire de compléments…", nullptr, [&w] { later(&w, [&w] { w.showAddInManager(); }); });
  add(HelpMenu, "À &propos d'atelier", nullptr, [this] { later(this, [this] { showAbout(); }); });
}

// Looks the menu up afresh on each call; null means that the index is out of range or that the
// control has no submenu, and callers must test for it.
QMenu* EditorCommands::menu(std::size_t index) const {
  const std::vector<environment::ControlId> menus = environment_.controls(environment_.menuBar());
  if (index >= menus.size()) return nullptr;
  QAction* entry = window_.menus().action(menus[index]);
  return entry ? entry->menu() : nullptr;
}

CodeEditor* EditorCommands::currentEditor() const {
  EditorCodeWindow* window = window_.currentWindow();
  return window ? window->editor() : nullptr;
}

// A focused text field wins over the code window, so Ctrl+C in the find bar copies from the find
// bar. Undo and redo differ: they go to the code editor whatever has the focus.
void EditorCommands::edit(const char* slot) {
  QWidget* focus = QApplication::focusWidget();
  QObject* target = nullptr;
  if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus)) {
    target = focus;
  } else {
    target = currentEditor();
  }
  if (target) QMetaObject::invokeMethod(target, slot);
}

void EditorCommands::undoOrRedo(bool undo) {
  CodeEditor* editor = currentEditor();
  if (!editor) return;
  if (undo) {
    editor->undo();
  } else {
    editor->redo();
  }
}

void EditorCommands::goToLine() {
  CodeEditor* editor = currentEditor();
  if (!editor) {
    QApplication::beep();
    return;
  }
  // The dialog runs its own event loop, during which the editor can be deleted; the QPointer then
  // turns null and the jump is skipped.
  const QPointer<CodeEditor> kept = editor;
  const std::optional<int> line =
      GoToLineDialog::ask(editor->textCursor().blockNumber() + 1, editor->blockCount(), &window_);
  // Without a window manager nothing gives the main window the keyboard back once the dialog
  // has gone.
  window_.activateWindow();
  // The qualified name reaches the free function, which this method's own name hides.
  if (line && kept) atelier::goToLine(*kept, *line);
}

void EditorCommands::showAbout() {
  const QString title = QStringLiteral("À propos d'atelier");
  QMessageBox box(QMessageBox::Information, title,
                  QStringLiteral("atelier %1\n\nÉditeur de modules Visual Basic qui accueille des compléments.")
                      .arg(QLatin1String(kt::version)),
                  QMessageBox::Ok, &window_);
  box.setAccessibleName(title);
  box.exec();
}

void EditorCommands::openRecent(const QString& path) {
  try {
    window_.openFile(path);
  } catch (const std::exception& e) {
    // Whatever the reason for the failure, the path leaves the list, so a file that is merely
    // unreadable today has to be opened another way to come back.
    reportFailure(QStringLiteral("Ouvrir"), failureText(e));
    recent_->remove(path);
    showRecentFiles();
  }
}

void EditorCommands::showRecentFiles() {
  QMenu* file = menu(FileMenu);
  if (!file || !quit_) return;
  QList<QAction*> fresh;
  int number = 0;
  for (const QString& path : recent_->files()) {
    auto* entry = new QAction(numbered(++number, path), file);
    entry->setToolTip(path);
    connect(entry, &QAction::triggered, this, [this, path] { later(this, [this, path] { openRecent(path); }); });
    fresh.append(entry);
  }
  replaceEntries(*file, recentEntries_, fresh, quit_);
}

void EditorCommands::showToolWindows() {
  QMenu* view = menu(ViewMenu);
  if (!view) return;
  QList<QAction*> fresh;
  for (const environment::ToolWindowInfo& info : environment_.toolWindows()) {
    auto* entry = new QAction(menuText(info.caption), view);
    entry->setCheckable(true);
    entry->setChecked(info.visible);
    const environment::ToolWindowId id = info.id;
    // Qt flips a checkable entry before emitting triggered, so `shown` is already the state
    // wanted. The id is captured, not `info`, which ends with the loop pass.
    connect(entry, &QAction::triggered, this, [this, id](bool shown) { environment_.setToolWindowVisible(id, shown); });
    fresh.append(entry);
  }
  replaceEntries(*view, toolWindowEntries_, fresh, nullptr);
}

void EditorCommands::showCodeWindows() {
  QMenu* windows = menu(WindowsMenu);
  if (!windows) return;
  QTabWidget& tabs = window_.tabs();
  QList<QAction*> fresh;
  for (int tab = 0; tab < tabs.count(); ++tab) {
    const EditorCodeWindow* window = window_.windowAt(tab);
    if (!window) continue;
    auto* entry = new QAction(numbered(tab + 1, window->fileName()), windows);
    entry->setCheckable(true);
    entry->setChecked(tab == tabs.currentIndex());
    // The captured index is a position, not a window: it holds only until tabs move or close,
    // which is why the list must be rebuilt on codeWindowsChanged.
    connect(entry, &QAction::triggered, this, [this, tab] {
      window_.tabs().setCurrentIndex(tab);
      if (CodeEditor* editor = currentEditor()) editor->setFocus(Qt::OtherFocusReason);
    });
    fresh.append(entry);
  }
  replaceEntries(*windows, codeWindowEntries_, fresh, nullptr);
}

// Takes `fresh` by value and keeps it as the new `entries`, so that the next call knows what to
// remove.
void EditorCommands::replaceEntries(QMenu& menu, QList<QAction*>& entries, QList<QAction*> fresh, QAction* before) {
  for (QAction* entry : entries) {
    menu.removeAction(entry);
    // The entry may be the one being chosen right now.
    entry->deleteLater();
  }
  // Chosen after the removal, so it can't be one of the old entries. In an empty menu it stays
  // null and Qt appends.
  if (!before && !menu.actions().isEmpty()) before = menu.actions().first();
  menu.insertActions(before, fresh);
  entries = std::move(fresh);
}

}  // namespace atelier
