#include "path_trust/path_trust.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace path_trust {

namespace {

// The folder above `folder`, an absolute path other than the root.
std::string folderAbove(const std::string& folder) {
  const std::size_t slash = folder.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

}  // namespace

bool trustedOwner(uid_t owner, Owners owners) noexcept {
  return owner == 0 || (owners == Owners::RootOrUser && owner == ::geteuid());
}

std::optional<Fault> untrustedFolder(std::string folder, Owners owners, const std::string& last) {
  for (;;) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return Fault{Fault::CannotExamine, folder, 0, 0, errno};
    const bool rootsSticky = st.st_uid == 0 && (st.st_mode & S_ISVTX);
    if (!rootsSticky) {
      if (!trustedOwner(st.st_uid, owners)) return Fault{Fault::OwnerNotTrusted, folder, st.st_uid, st.st_mode};
      if (st.st_mode & (S_IWGRP | S_IWOTH)) return Fault{Fault::WritableByOthers, folder, st.st_uid, st.st_mode};
    }
    if (folder == "/" || folder == last) return std::nullopt;
    folder = folderAbove(folder);
  }
}

std::optional<Fault> untrustedLink(const std::string& path, Owners owners) {
  for (std::size_t at = 0; at != std::string::npos;) {
    at = path.find('/', at + 1);
    const std::string prefix = path.substr(0, at);
    struct stat st {};
    if (::lstat(prefix.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && !trustedOwner(st.st_uid, owners))
      return Fault{Fault::OwnerNotTrusted, prefix, st.st_uid, st.st_mode};
  }
  return std::nullopt;
}

}  // namespace path_trust
