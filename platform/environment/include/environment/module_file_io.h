// Module files on disk: read whole, and saved so that the file stays the one it was (owner, group,
// permissions, access control list, hard links) with the new bytes. Every failure throws
// ModuleFileError with a message that names the file; a failed save leaves the file as it was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "environment/module_file.h"
#include "environment/module_file_error.h"

namespace environment {

// No module file comes near this size; reading stops there rather than filling the memory
// with an endless stream.
inline constexpr std::size_t kMaxModuleFileBytes = std::size_t{1} << 30;

struct LoadedModule {
  ModuleFile module;
  // The file may not be written by this process. Root may write any file, so a file that
  // grants writing to no one is read-only for root as well.
  bool readOnly = false;
};

// A regular file's module (a symbolic link is followed). Refused: a missing or unreadable
// file, a directory or other file that is not regular, a file holding a NUL byte (no module
// file does) or larger than kMaxModuleFileBytes.
LoadedModule loadModuleFile(const std::string& path);

// Writes the module in its encoding over the file at `path`, or creates it (as writeModuleBytes
// does). A code line that the encoding cannot hold, or that holds U+0000, stops the save before
// anything is written.
void saveModuleFile(const std::string& path, const ModuleFile& module);

// Which files a read takes: any readable one (a pipe, a character device, /dev/stdin), or only a
// regular file, as one that is to be rewritten must be (nothing else is opened then).
enum class ReadableFiles { Any, RegularOnly };

// A module's bytes, for tools that work on them, with the refusals of loadModuleFile (a NUL
// byte is found in the first block that holds one, so that /dev/zero stops at once). `name`
// names standard input or another open descriptor in errors.
std::string readModuleBytes(const std::string& path, ReadableFiles accepted);
std::string readModuleBytes(int descriptor, const std::string& name);

// Replaces the bytes of the regular file at `path` (through a symbolic link, which stays), or
// creates it with the permissions of any new file.
// - A file this process may not write (faccessat with W_OK and AT_EACCESS) is refused.
// - Otherwise a new file beside it, given its owner, group, permissions and access control list,
//   is renamed over it: a reader sees the old bytes or the new, never a part.
// - A file with several hard links, or one whose owner, group or access control list this
//   process cannot give a new file, is rewritten in place, through the same inode: its old bytes
//   are first copied beside it, and put back from that copy if the rewrite fails (should even
//   that fail, the copy stays, and the message names it). A reader may see a part of the new
//   bytes meanwhile.
void writeModuleBytes(const std::string& path, std::string_view bytes);

}  // namespace environment
