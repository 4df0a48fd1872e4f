#include "recovery_keeper.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <exception>

#include "application.h"
#include "code_editor.h"
#include "code_window.h"
#include "environment/module_file.h"
#include "environment/module_file_io.h"
#include "failure_texts.h"
#include "main_window.h"
#include "recovery_error.h"
#include "recovery_folder.h"
#include "recovery_texts.h"

namespace atelier {
namespace {

namespace texts = recovery_texts;

QString text(const char* french) { return QString::fromUtf8(french); }

std::string pathOnDisk(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString nameOf(const recovery::RecoveryRecord& record) {
  if (!record.path) return text(texts::kUntitled);
  return QFileInfo(QFile::decodeName(QByteArray::fromStdString(*record.path))).fileName();
}

recovery::TextEncoding encodingOf(const environment::ModuleFile& module) {
  if (module.encoding() == environment::Encoding::Windows1252) return recovery::TextEncoding::Windows1252;
  return module.hasByteOrderMark() ? recovery::TextEncoding::Utf8WithByteOrderMark : recovery::TextEncoding::Utf8;
}

// The line end of the module's first line that has one.
recovery::LineEnds lineEndsOf(const environment::ModuleFile& module) {
  for (std::size_t i = 0; i < module.lineCount(); ++i) {
    if (module.lineEnd(i) == environment::LineEnd::CrLf) return recovery::LineEnds::CrLf;
    if (module.lineEnd(i) == environment::LineEnd::Lf) return recovery::LineEnds::Lf;
  }
  return recovery::LineEnds::Lf;
}

// A module of no file, for text whose file is gone or never was: one empty line with the
// recorded line end, which the lines of the recovered text then take, in the recorded encoding.
// A module's encoding is what its bytes were read as: a byte that UTF-8 refuses makes
// Windows-1252, and the line is emptied after.
environment::LoadedModule emptyModule(const recovery::RecoveryRecord& record) {
  std::string bytes;
  if (record.encoding == recovery::TextEncoding::Utf8WithByteOrderMark) bytes = "\xEF\xBB\xBF";
  if (record.encoding == recovery::TextEncoding::Windows1252) bytes = "\xE9";
  bytes += record.lineEnds == recovery::LineEnds::CrLf ? "\r\n" : "\n";
  environment::ModuleFile module = environment::ModuleFile::read(bytes);
  module.replaceCodeLine(0, "");
  return {std::move(module), false};
}

// The recovered text as one change of the editor, which it can undo.
void replaceAll(CodeEditor& editor, const QString& recovered) {
  QTextCursor cursor(editor.document());
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(recovered);
  cursor.endEditBlock();
}

}  // namespace

RecoveryAnswer askInDialog(QWidget* parent, const QString& name) {
  QMessageBox box(QMessageBox::Question, text(texts::kTitle), text(texts::kRecovered).arg(name), QMessageBox::NoButton,
                  parent);
  box.setAccessibleName(text(texts::kTitle));
  QPushButton* restore = box.addButton(text(texts::kRestore), QMessageBox::AcceptRole);
  QPushButton* abandon = box.addButton(text(texts::kAbandon), QMessageBox::DestructiveRole);
  box.setDefaultButton(restore);
  box.exec();
  return box.clickedButton() == abandon ? RecoveryAnswer::Abandon : RecoveryAnswer::Restore;
}

RecoveryKeeper::RecoveryKeeper(MainWindow& window, std::unique_ptr<recovery::RecoveryStore> store)
    : window_(window), store_(std::move(store)) {
  connect(&window_, &MainWindow::codeWindowOpened, this, &RecoveryKeeper::watch);
}

// Runs once the windows are gone (their files removed as each editor went) or, when the
// keeper goes first, removes the files of the tabs that are left.
RecoveryKeeper::~RecoveryKeeper() {
  for (const auto& kept : kept_) {
    if (kept->editor) QObject::disconnect(kept->editor, nullptr, this, nullptr);
    drop(*kept);
  }
}

std::string RecoveryKeeper::fileOf(const EditorCodeWindow& window) const {
  const Kept* kept = keptOf(window);
  return kept ? kept->file : std::string();
}

void RecoveryKeeper::watch(EditorCodeWindow& window) {
  CodeEditor* editor = window.editor();
  if (!editor || keptOf(window)) return;
  auto owned = std::make_unique<Kept>(Kept{&window, editor, new QTimer(editor), {}, {}});
  Kept& kept = *owned;
  kept_.push_back(std::move(owned));
  kept.timer->setObjectName(QStringLiteral("recoveryTimer"));
  kept.timer->setSingleShot(true);
  connect(kept.timer, &QTimer::timeout, this, [this, &kept] { keep(kept); });
  QTextDocument* document = editor->document();
  connect(document, &QTextDocument::contentsChange, this, [this, &kept] { kept.timer->start(delayMs_); });
  connect(document, &QTextDocument::modificationChanged, this, [this, &kept](bool modified) {
    if (modified) return;
    // Saved, or undone back to what the file holds: nothing is left to recover.
    kept.timer->stop();
    drop(kept);
  });
  connect(editor, &QObject::destroyed, this, [this, &kept] {
    drop(kept);
    kept_.erase(std::find_if(kept_.begin(), kept_.end(), [&](const auto& k) { return k.get() == &kept; }));
  });
}

void RecoveryKeeper::keep(Kept& kept) {
  if (!kept.editor || !kept.window->isModified()) {
    drop(kept);
    return;
  }
  recovery::RecoveryRecord record;
  // Absolute: the next run may start in another folder.
  if (!kept.window->path().isEmpty()) record.path = pathOnDisk(QFileInfo(kept.window->path()).absoluteFilePath());
  // The file as the window last read or wrote it, under its lock; none for a module that has no
  // file yet or whose file was gone.
  if (!kept.window->path().isEmpty() && kept.window->diskIdentity().inode != 0)
    record.identity = kept.window->diskIdentity();
  record.encoding = encodingOf(kept.window->module());
  record.lineEnds = lineEndsOf(kept.window->module());
  record.text = kept.editor->toPlainText().toStdString();
  try {
    if (kept.file.empty()) kept.file = store_->newFile();
    store_->write(kept.file, record);
    kept.failureShown = false;
  } catch (const recovery::RecoveryError& e) {
    // Once, not at every pause in the typing.
    if (kept.failureShown) return;
    kept.failureShown = true;
    reportFailure(text(texts::kTitle), text(texts::kNotKept).arg(kept.window->fileName(), frenchText(e)));
  }
}

void RecoveryKeeper::drop(Kept& kept) {
  if (kept.file.empty()) return;
  try {
    store_->remove(kept.file);
  } catch (const recovery::RecoveryError& e) {
    std::fprintf(stderr, "atelier: %s\n", qPrintable(frenchText(e)));
  }
  kept.file.clear();
}

void RecoveryKeeper::offer(const RecoveryAsker& ask) {
  for (const recovery::Orphan& orphan : store_->claimOrphans()) {
    if (!orphan.record) {
      const QString message = text(texts::kUnreadable).arg(orphan.error ? frenchText(*orphan.error) : QString());
      if (ask) {
        reportFailure(text(texts::kTitle), message);
      } else {
        std::fprintf(stderr, "atelier: %s\n", qPrintable(message));
      }
      continue;
    }
    if (!ask) continue;
    if (ask(&window_, nameOf(*orphan.record)) == RecoveryAnswer::Abandon) {
      try {
        store_->remove(orphan.file);
      } catch (const recovery::RecoveryError& e) {
        reportFailure(text(texts::kTitle), frenchText(e));
      }
      continue;
    }
    restore(orphan);
  }
  store_->release();
}

void RecoveryKeeper::restore(const recovery::Orphan& orphan) {
  const recovery::RecoveryRecord& record = *orphan.record;
  const QString path = record.path ? QFile::decodeName(QByteArray::fromStdString(*record.path)) : QString();
  try {
    EditorCodeWindow& window = !path.isEmpty() && QFileInfo::exists(path)
                                   ? window_.openFile(path)
                                   : window_.openModule(path, emptyModule(record));
    Kept* kept = keptOf(window);
    if (!window.editor() || !kept) return;
    replaceAll(*window.editor(), QString::fromStdString(record.text));
    // The file is this run's now, until the text is saved or abandoned.
    kept->timer->stop();
    drop(*kept);
    kept->file = store_->adopt(orphan.file);
  } catch (const std::exception& e) {
    reportFailure(text(texts::kTitle), text(texts::kNotRestored).arg(nameOf(record), failureText(e)));
  }
}

RecoveryKeeper::Kept* RecoveryKeeper::keptOf(const EditorCodeWindow& window) const {
  for (const auto& kept : kept_) {
    if (kept->window == &window && kept->editor) return kept.get();
  }
  return nullptr;
}

std::unique_ptr<RecoveryKeeper> startRecovery(MainWindow& window) {
  try {
    return std::make_unique<RecoveryKeeper>(window,
                                            std::make_unique<recovery::RecoveryStore>(recovery::recoveryFolderPath()));
  } catch (const recovery::RecoveryError& e) {
    reportFailure(text(texts::kTitle), text(texts::kUnusable).arg(frenchText(e)));
    return nullptr;
  }
}

}  // namespace atelier
