// Module files on disk: read whole, and saved so that the file stays the one it was (owner, group,
// permissions, access control list, hard links) with the new bytes. Every failure throws
// ModuleFileError with a message that names the file; a failed save leaves the file as it was.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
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
// The bytes that saveModuleFile would write, with its refusals named after `path`.
std::string moduleFileBytes(const std::string& path, const ModuleFile& module);

// Which files a read takes: any readable one (a pipe, a character device, /dev/stdin), or only a
// regular file, as one that is to be rewritten must be (nothing else is opened then).
enum class ReadableFiles { Any, RegularOnly };

// A module's bytes, for tools that work on them, with the refusals of loadModuleFile (a NUL
// byte is found in the first block that holds one, so that /dev/zero stops at once). `name`
// names standard input or another open descriptor in errors.
std::string readModuleBytes(const std::string& path, ReadableFiles accepted);
std::string readModuleBytes(int descriptor, const std::string& name);

// Replaces the bytes of the regular file at `path` (through a symbolic link, which stays), under
// the file's exclusive lock (see LockedModuleFile), or creates it with the permissions of any new
// file.
// - A file this process may not write (faccessat with W_OK and AT_EACCESS) is refused.
// - Otherwise a new file beside it, given its owner, group, permissions and access control list,
//   is renamed over it: a reader sees the old bytes or the new, never a part.
// - A file with several hard links, or one whose owner, group or access control list this
//   process cannot give a new file, is rewritten in place, through the same inode: its old bytes
//   are first copied beside it, and put back from that copy if the rewrite fails (should even
//   that fail, the copy stays, and the message names it). A reader may see a part of the new
//   bytes meanwhile, unless it takes the file's shared lock as every read here does.
void writeModuleBytes(const std::string& path, std::string_view bytes);

// What a read or a write found of a file, to tell later whether another program changed,
// replaced or deleted it.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;  // since the epoch
  std::int64_t changedNs = 0;
  mode_t permissions = 0;  // the mode's low twelve bits
  std::uint64_t hash = 0;  // of the bytes (hashOfBytes)

  bool sameFile(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
  // Same file, same size and times: nothing was written to it since, without reading it again.
  bool looksUnchanged(const FileIdentity& other) const {
    return sameFile(other) && size == other.size && modifiedNs == other.modifiedNs && changedNs == other.changedNs;
  }
  // Same file holding the same bytes.
  bool sameContent(const FileIdentity& other) const { return sameFile(other) && hash == other.hash; }
};

// A 64-bit FNV-1a hash.
std::uint64_t hashOfBytes(std::string_view bytes);

// The file at `path` (a symbolic link followed) as its status tells it, its hash 0: nothing
// when there is no file there. Throws ModuleFileError naming `path` for any other failure.
std::optional<FileIdentity> lookAtModuleFile(const std::string& path);

// How long a read or a rewrite waits for another program's lock before it gives up.
inline constexpr std::chrono::milliseconds kDefaultLockWait{10'000};

// A module file opened once and held under its own lock (flock on the file, which every hard link
// shares; not a file beside it): shared for reading, exclusive for a rewrite, from the read to
// the rename or the last byte written in place. A symbolic link is resolved once, when the file
// is opened, and the file that it named then is the one read and written, whatever happens to
// the link meanwhile. Should the file at the path be replaced while the lock is awaited, the
// new one is opened, locked and read instead. Only a regular file is locked: any other (a pipe,
// a device) is read as it comes, and is never rewritten.
class LockedModuleFile {
public:
  enum class Access { Read, Rewrite };

  // Throws ModuleFileError naming `path`: the refusals of readModuleBytes, and a lock that
  // another program holds for longer than `wait`. A rewrite takes only a regular file.
  LockedModuleFile(const std::string& path, Access access, ReadableFiles accepted = ReadableFiles::RegularOnly,
                   std::chrono::milliseconds wait = kDefaultLockWait);
  ~LockedModuleFile();
  LockedModuleFile(const LockedModuleFile&) = delete;
  LockedModuleFile& operator=(const LockedModuleFile&) = delete;

  const std::string& bytes() const { return bytes_; }
  // The file as read, or as last written by replace.
  const FileIdentity& identity() const { return identity_; }
  // Whether this process may not write the file (see LoadedModule::readOnly).
  bool readOnly() const;

  // A rewrite's new bytes, as writeModuleBytes writes them, before the lock is let go; nothing
  // is written when they are the bytes read. They are kept as the file's bytes from then on.
  void replace(std::string bytes);

private:
  void open(ReadableFiles accepted, std::chrono::milliseconds wait);

  std::string name_;
  std::string target_;  // the file's path, any symbolic link resolved for a rewrite
  Access access_;
  int fd_ = -1;
  std::string bytes_;
  FileIdentity identity_;
};

// A module's bytes in a new file at `path` whose permissions are exactly `permissions` (the
// umask aside), as a deleted file is given back the mode it had; should a file have come to the
// path meanwhile, it is replaced.
FileIdentity createModuleFile(const std::string& path, std::string_view bytes, mode_t permissions);

}  // namespace environment
