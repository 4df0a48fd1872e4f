// A module file open in an editor, as the environment's code window: add-ins read and edit the
// editor's lines through it, and saving writes them back through the module file, so that the
// lines a code window never shows, the line ends, the byte order mark and the encoding stay as
// they were read.
#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "environment/code_window.h"
#include "environment/module_file.h"
#include "environment/module_file_io.h"

namespace atelier {

class CodeEditor;

class EditorCodeWindow final : public environment::CodeWindow {
public:
  // Reads the module file at `path` into a new editor (read-only for a file that cannot be
  // written); throws environment::ModuleFileError naming the file when it cannot be read.
  explicit EditorCodeWindow(const QString& path);
  // A module that was not read from `path` now (recovered text, or a new module: `path` empty).
  EditorCodeWindow(QString path, environment::LoadedModule loaded);
  // Deletes the editor unless a widget took it.
  ~EditorCodeWindow() override;
  EditorCodeWindow(const EditorCodeWindow&) = delete;
  EditorCodeWindow& operator=(const EditorCodeWindow&) = delete;

  // Null once the editor is gone (its tab closed while an add-in still holds the window).
  CodeEditor* editor() const { return editor_; }
  const QString& path() const { return path_; }
  // The file that saving writes, for a module that had none.
  void setPath(const QString& path) { path_ = path; }
  // "Sans titre" while there is no file.
  QString fileName() const;
  bool isModified() const;
  // Why the editor is read-only, or empty when it is not.
  const QString& readOnlyReason() const { return readOnlyReason_; }
  // The module as it was read or last followed the editor (its encoding and line ends).
  const environment::ModuleFile& module() const { return module_; }

  // Writes the editor's lines into the file (atomically); throws environment::ModuleFileError.
  void save();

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
  // The module file's code lines follow the editor's again after the user changed them, so
  // that the next edit is repaired against the right lines.
  void follow();
  std::vector<std::string> editorLines() const;

  // An edit through the window: the module file follows the editor first, the editor's part
  // joins the action's undo step, and the changes are not taken for the user's.
  class OwnEdit;

  QString path_;
  environment::ModuleFile module_;
  QString readOnlyReason_;
  QPointer<CodeEditor> editor_;
  QMetaObject::Connection changes_;
  bool userChanged_ = false;
  bool editing_ = false;
};

}  // namespace atelier
