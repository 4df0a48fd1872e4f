// Module files on disk: read whole, and saved atomically (a reader sees the old file or the new
// one, never a part). Every failure throws ModuleFileError with a message that names the file;
// a failed save leaves the file as it was.
#pragma once

#include <string>
#include <string_view>

#include "environment/module_file.h"
#include "environment/module_file_error.h"

namespace environment {

struct LoadedModule {
  ModuleFile module;
  // The file may not be written by this process. Root may write any file, so a file that
  // grants writing to no one is read-only for root as well.
  bool readOnly = false;
};

// A regular file's module (a symbolic link is followed). Refused: a missing or unreadable
// file, a directory or other file that is not regular, a file holding a NUL byte (no module
// file does).
LoadedModule loadModuleFile(const std::string& path);

// Writes the module in its encoding over the file at `path`, or creates it. An existing file
// keeps its permission bits (and its owner, where this process may give it), and a symbolic
// link stays a link to the file that now holds the module. A code line that the encoding
// cannot hold, or that holds U+0000, stops the save before anything is written.
void saveModuleFile(const std::string& path, const ModuleFile& module);

// The same two roads for tools that work on a module's bytes. `name` names standard input or
// another open descriptor in errors.
std::string readModuleBytes(const std::string& path);
std::string readModuleBytes(int descriptor, const std::string& name);
void writeModuleBytes(const std::string& path, std::string_view bytes);

}  // namespace environment
