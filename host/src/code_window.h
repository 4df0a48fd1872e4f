// A module file open in an editor, as the environment's code window: add-ins read and edit the
// editor's lines through it, and saving writes them back through the module file, so that the
// lines a code window never shows, the line ends, the byte order mark and the encoding stay as
// they were read.
#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "environment/code_window.h"
#include "environment/module_file.h"
#include "environment/module_file_io.h"

namespace atelier {

class CodeEditor;

// The editor waits this long at most for another program's lock on its file, then says so.
inline constexpr std::chrono::milliseconds kFileLockWait{1000};

class EditorCodeWindow final : public environment::CodeWindow {
public:
  // Reads the module file at `path` into a new editor (read-only for a file that cannot be
  // written); throws environment::ModuleFileError naming the file when it cannot be read.
  explicit EditorCodeWindow(const QString& path);
  // A module that is not yet a file, named `name` until it is saved: one empty line, no header,
  // CR LF line ends, saved in Windows-1252 unless it holds a character that Windows-1252 cannot
  // hold, then in UTF-8.
  static std::shared_ptr<EditorCodeWindow> untitled(const QString& name);
  // A module that was not read from `path` now: recovered text whose file is gone, or (`path`
  // empty) never was, then named `name` until it is saved.
  static std::shared_ptr<EditorCodeWindow> recovered(QString path, QString name, environment::LoadedModule loaded);
  // Deletes the editor unless a widget took it.
  ~EditorCodeWindow() override;
  EditorCodeWindow(const EditorCodeWindow&) = delete;
  EditorCodeWindow& operator=(const EditorCodeWindow&) = delete;

  // Null once the editor is gone (its tab closed while an add-in still holds the window).
  CodeEditor* editor() const { return editor_; }
  // Empty for an untitled module.
  const QString& path() const { return path_; }
  bool isUntitled() const { return path_.isEmpty(); }
  QString fileName() const;
  bool isModified() const;
  // Why the editor is read-only, or empty when it is not.
  const QString& readOnlyReason() const { return readOnlyReason_; }

  // The module as it was read or last followed the editor (its encoding and line ends).
  const environment::ModuleFile& module() const { return module_; }

  // Writes the editor's lines into the file (atomically, under the file's lock), whatever it
  // holds now; a file deleted meanwhile is created again with the permissions it had. Throws
  // environment::ModuleFileError, and the editor stays modified. An untitled module has no file
  // to write: save it as one.
  void save();
  // Writes them into the file at `path`, which the window is from then on.
  void saveAs(const QString& path);
  // Reads the file again, as the one step of undo that gives the editor its lines; through the
  // module, so that add-ins read the new lines. Throws environment::ModuleFileError, and the
  // editor stays as it was.
  void reload();
  // The file as it was last read or written here.
  const environment::FileIdentity& diskIdentity() const { return disk_; }
  // The file seen again unchanged in its bytes (its times or permissions may have changed).
  void rememberDisk(const environment::FileIdentity& identity) { disk_ = identity; }

  std::string caption() override;
  bool readOnly() override { return !readOnlyReason_.isEmpty(); }
  std::int32_t countOfLines() override;
  std::string line(std::int32_t line) override;
  void replaceLine(std::int32_t line, std::string_view text) override;
  void insertLines(std::int32_t line, std::span<const std::string> lines) override;
  void deleteLines(std::int32_t line, std::int32_t count) override;
  environment::Selection selection() override;
  void setSelection(const environment::Selection& selection) override;

private:
  EditorCodeWindow(QString path, QString name, environment::LoadedModule loaded);
  // The editor over the module, read-only where the file is.
  void createEditor(bool fileReadOnly);

  // The module file's code lines follow the editor's again after the user changed them, so
  // that the next edit is repaired against the right lines.
  void follow();
  std::vector<std::string> editorLines() const;
  // The module's lines into the editor, replacing its text as one step of undo or as its first
  // text, and why it must be read-only if it must.
  void showModule(bool fileReadOnly, bool asUndoStep);

  // An edit through the window: the module file follows the editor first, the editor's part
  // joins the action's undo step, and the changes are not taken for the user's.
  class OwnEdit;

  QString path_;
  QString untitledName_;
  environment::ModuleFile module_;
  environment::FileIdentity disk_;
  QString readOnlyReason_;
  QPointer<CodeEditor> editor_;
  QMetaObject::Connection changes_;
  bool userChanged_ = false;
  bool editing_ = false;
};

}  // namespace atelier
