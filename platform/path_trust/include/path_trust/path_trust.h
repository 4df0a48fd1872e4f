// Whether the folders above a file and the links on the way to it can be trusted: another user
// who could write to one of them could put a file of that user's choosing in its place. The
// callers word what is found wrong; this says only what and where.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace path_trust {

// Whose folders and links are trusted: root's alone, or root's and this process's user's.
enum class Owners { Root, RootOrUser };

bool trustedOwner(uid_t owner, Owners owners) noexcept;

// The first thing found wrong on the way, and where.
struct Fault {
  enum Kind { CannotExamine, OwnerNotTrusted, WritableByOthers };
  Kind kind;
  std::string path;
  uid_t owner = 0;      // OwnerNotTrusted, WritableByOthers: as lstat tells it
  mode_t mode = 0;      // OwnerNotTrusted, WritableByOthers: as lstat tells it
  int systemError = 0;  // CannotExamine
};

// Checks `folder` (absolute, its links resolved) and every folder above it, up to the root or up
// to `last` where it is one of them: each must belong to a trusted owner and be writable by nobody
// else; a folder of root's with the sticky bit (as /tmp) is the exception, since there nobody may
// replace another's entries.
std::optional<Fault> untrustedFolder(std::string folder, Owners owners, const std::string& last = {});

// The first symbolic link among the folders that `path` names (each of its leading parts) that
// belongs to no trusted owner: the links are resolved before the folders are checked, but whoever
// owns one could point it elsewhere later. A link's own mode means nothing.
std::optional<Fault> untrustedLink(const std::string& path, Owners owners);

}  // namespace path_trust
