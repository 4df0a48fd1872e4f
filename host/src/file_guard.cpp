/*
 * Compares module files on disk with the identity each code window remembers, and reloads, saves
 * or asks where they differ. Two paths lead here: save() for one window, and the main window's
 * activation, which the event filter turns into checkFiles() over its windows. Both rely on
 * lookAt() and put their questions through asker_. While a question is open asking_ is set, which
 * makes checkFiles() return at once; declined_ keeps the refusals that checkFile() must not ask
 * about again.
 */
#include "file_guard.h"

#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "application.h"
#include "code_editor.h"
#include "code_window.h"
#include "failure_texts.h"
#include "file_conflict_texts.h"

namespace atelier {
namespace {

// Marks a question open for as long as it lasts.
class Asking {
public:
  explicit Asking(bool& flag) : flag_(flag) { flag_ = true; }
  // Runs on an exception too, so a failed question cannot block later checks. It writes false, not
  // the earlier value, so two of these must not overlap on one flag.
  ~Asking() { flag_ = false; }
  Asking(const Asking&) = delete;
  Asking& operator=(const Asking&) = delete;

private:
  bool& flag_;
};

}  // namespace

ConflictAsker::Modified MessageBoxAsker::askModified(QWidget* parent, const QString& fileName) {
  QMessageBox box(QMessageBox::Warning, texts::fileChangedTitle(), texts::fileModified(fileName), QMessageBox::NoButton,
                  parent);
  box.setAccessibleName(texts::fileChangedTitle());
  QPushButton* reload = box.addButton(texts::reloadButton(), QMessageBox::DestructiveRole);
  QPushButton* overwrite = box.addButton(texts::overwriteButton(), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(texts::cancelButton(), QMessageBox::RejectRole);
  box.setDefaultButton(cancel);
  // Escape and closing the box count as Annuler, so leaving without a choice neither reloads nor
  // writes.
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == reload) return Modified::Reload;
  if (box.clickedButton() == overwrite) return Modified::Overwrite;
  return Modified::Cancel;
}

bool MessageBoxAsker::askDeleted(QWidget* parent, const QString& fileName) {
  QMessageBox box(QMessageBox::Warning, texts::fileChangedTitle(), texts::fileDeleted(fileName), QMessageBox::NoButton,
                  parent);
  box.setAccessibleName(texts::fileChangedTitle());
  QPushButton* save = box.addButton(texts::saveButton(), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(texts::cancelButton(), QMessageBox::RejectRole);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == save;
}

// The guard is a child of the window, which deletes it. windows_ refers to the caller's own list:
// it must outlive the guard, and later changes to it are seen here.
FileGuard::FileGuard(QWidget& window, const Windows& windows)
    : QObject(&window), window_(window), windows_(windows), asker_(std::make_unique<MessageBoxAsker>()) {
  window_.installEventFilter(this);
}

bool FileGuard::save(EditorCodeWindow& window) {
  if (!window.isModified()) return true;
  const Look look = lookAt(window);
  // A recovered module whose file was gone before this run read it has nobody's work to lose.
  const bool everRead = window.diskIdentity().inode != 0;
  if (look.state == OnDisk::Deleted && everRead) {
    const Asking asking(asking_);
    if (!asker_->askDeleted(&window_, window.fileName())) return false;
  } else if (look.state == OnDisk::Changed) {
    ConflictAsker::Modified answer = ConflictAsker::Modified::Cancel;
    {
      const Asking asking(asking_);
      answer = asker_->askModified(&window_, window.fileName());
    }
    // Reloading gives up the editor's text and cancelling keeps it, but neither goes on to the
    // save below; only overwriting does.
    if (answer == ConflictAsker::Modified::Reload) window.reload();
    if (answer != ConflictAsker::Modified::Overwrite) return false;
  }
  window.save();
  return true;
}

void FileGuard::checkFiles() {
  if (asking_) return;
  // A copy: a question runs events, which may close windows.
  const Windows windows = windows_;
  for (const auto& window : windows) {
    // Caught per window, so that one file's failure does not keep the others from being checked.
    try {
      checkFile(window);
    } catch (const std::exception& e) {
      reportFailure(texts::fileChangedTitle(), failureText(e));
    }
  }
}

void FileGuard::checkFile(const std::shared_ptr<EditorCodeWindow>& window) {
  if (window->isUntitled()) return;
  const Look look = lookAt(*window);
  // A deleted file is passed over here; save() asks about it once there are changes to write.
  if (look.state != OnDisk::Changed) return;
  if (!window->isModified()) {
    window->reload();
    return;
  }
  std::erase_if(declined_, [](const auto& entry) { return entry.first.expired(); });
  // Both window and content must match: after a refusal on content A, a later write of content B
  // is asked about again.
  const auto declined = std::find_if(declined_.begin(), declined_.end(), [&](const auto& entry) {
    return entry.first.lock() == window && entry.second.sameContent(look.now);
  });
  if (declined != declined_.end()) return;
  ConflictAsker::Modified answer = ConflictAsker::Modified::Cancel;
  {
    const Asking asking(asking_);
    answer = asker_->askModified(&window_, window->fileName());
  }
  switch (answer) {
    case ConflictAsker::Modified::Reload: window->reload(); break;
    case ConflictAsker::Modified::Overwrite: window->save(); break;
    // The identity the window remembers is not updated, so save() still finds the file changed and
    // asks.
    case ConflictAsker::Modified::Cancel: declined_.emplace_back(window, look.now); break;
  }
}

bool FileGuard::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::WindowActivate) checkFiles();
  return QObject::eventFilter(watched, event);
}

// Answers from the first look alone when the file is gone or looks unchanged; only otherwise is it
// opened under a lock to compare contents.
FileGuard::Look FileGuard::lookAt(EditorCodeWindow& window) {
  const environment::FileIdentity& known = window.diskIdentity();
  const std::string path = QFile::encodeName(window.path()).toStdString();
  const std::optional<environment::FileIdentity> now = environment::lookAtModuleFile(path);
  if (!now) return {OnDisk::Deleted, {}};
  if (now->looksUnchanged(known)) return {OnDisk::Unchanged, known};
  const environment::LockedModuleFile file(path, environment::LockedModuleFile::Access::Read,
                                           environment::ReadableFiles::RegularOnly, kFileLockWait);
  if (file.identity().sameContent(known)) {
    // Same bytes under a new identity: the window takes it over, so the next look compares with
    // this one.
    window.rememberDisk(file.identity());
    return {OnDisk::Unchanged, file.identity()};
  }
  return {OnDisk::Changed, file.identity()};
}

}  // namespace atelier
