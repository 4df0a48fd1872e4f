/*
 * Chooses the recovery folder, creates it and refuses it, or a file in it, when another user could
 * have a hand in it. Each check ends in one of the refuse() overloads, which pack the path and
 * what was found into a RecoveryError and throw, so code after a check may rely on its having
 * passed. Links and the folders above are judged by path_trust, whose faults are translated here
 * into recovery failures. Only the effective user id counts throughout.
 */
#include "recovery_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "path_trust/path_trust.h"
#include "recovery_error.h"

namespace atelier::recovery {
namespace {

constexpr mode_t kFolderMode = 0700;
// Any permission of the group or others: 0750 & 077 is 050, so refused; 0700 gives 0.
constexpr mode_t kOthersMask = 077;
constexpr std::size_t kPasswordBuffer = 16384;

[[noreturn]] void refuse(RecoveryFailure failure, const std::string& path, int error = 0) {
  RecoveryFailureDetails details;
  details.path = path;
  details.systemError = error;
  throw RecoveryError(failure, std::move(details));
}

// A refusal for the owner or the mode that lstat tells.
[[noreturn]] void refuse(RecoveryFailure failure, const std::string& path, uid_t owner, mode_t mode) {
  RecoveryFailureDetails details;
  details.path = path;
  details.owner = static_cast<std::uint32_t>(owner);
  // Drops the file type bits, so that 0100664 is reported as 0664.
  details.mode = static_cast<std::uint32_t>(mode & 07777);
  throw RecoveryError(failure, std::move(details));
}

[[noreturn]] void refuse(RecoveryFailure failure, const std::string& path, const struct stat& st) {
  refuse(failure, path, st.st_uid, st.st_mode);
}

// "/a/b" gives "/a"; "/a" and a name without a slash give "/".
std::string parentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

// realpath needs every component to exist, so the folder must have been made before.
std::string resolved(const std::string& path) {
  char buffer[PATH_MAX];
  if (!::realpath(path.c_str(), buffer)) refuse(RecoveryFailure::CannotReachFolder, path, errno);
  return buffer;
}

// The user's home as the password database has it (the environment's HOME only without an
// entry), or "" when there is none.
std::string homeFolder() {
  std::vector<char> buffer(kPasswordBuffer);
  passwd entry{};
  passwd* found = nullptr;
  // A missing entry also returns 0, with `found` left null. pw_dir points into `buffer`; the
  // returned string copies it before the buffer goes.
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  const char* env = std::getenv("HOME");
  return env && env[0] == '/' ? std::string(env) : std::string();
}

// Makes each missing folder of `path` in turn, private to the user.
void makeFolders(const std::string& path) {
  // Expects an absolute path, whose leading slash is skipped: "/a/b" tries "/a", then "/a/b",
  // where find gives npos and ends the loop.
  for (std::size_t at = 1; at != std::string::npos;) {
    at = path.find('/', at + 1);
    const std::string prefix = path.substr(0, at);
    struct stat st {};
    if (::lstat(prefix.c_str(), &st) == 0 || errno != ENOENT) continue;
    // EEXIST is no failure: another process may have made the folder since the lstat.
    if (::mkdir(prefix.c_str(), kFolderMode) != 0 && errno != EEXIST)
      refuse(RecoveryFailure::CannotCreateFolder, prefix, errno);
  }
}

// Links among the folders of `path`: whoever owns one could point it elsewhere later.
void checkLinks(const std::string& path) {
  if (const auto fault = path_trust::untrustedLink(path, path_trust::Owners::RootOrUser))
    refuse(RecoveryFailure::LinkNotTrusted, fault->path, fault->owner, fault->mode);
}

void checkFoldersAbove(const std::string& folder) {
  // Resolved like `folder`, so that the two compare when a link leads to the home.
  const std::string home = homeFolder().empty() ? std::string() : resolved(homeFolder());
  const auto fault = path_trust::untrustedFolder(folder, path_trust::Owners::RootOrUser, home);
  if (!fault) return;
  switch (fault->kind) {
    case path_trust::Fault::CannotExamine:
      refuse(RecoveryFailure::CannotExamineFolder, fault->path, fault->systemError);
    case path_trust::Fault::OwnerNotTrusted:
      refuse(RecoveryFailure::FolderAboveNotTrusted, fault->path, fault->owner, fault->mode);
    case path_trust::Fault::WritableByOthers:
      refuse(RecoveryFailure::FolderAboveWritable, fault->path, fault->owner, fault->mode);
  }
}

}  // namespace

std::string recoveryFolderPath() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative value is passed over, as if the variable were not set.
  if (state && state[0] == '/') return std::string(state) + "/atelier";
  const std::string home = homeFolder();
  if (home.empty()) throw RecoveryError(RecoveryFailure::NoFolder);
  return home + "/.local/state/atelier";
}

void prepareRecoveryFolder(const std::string& folder) {
  makeFolders(folder);
  checkLinks(folder);
  struct stat st {};
  // lstat, not stat, so that a link in the folder's place is seen as a link and not as its target.
  if (::lstat(folder.c_str(), &st) != 0) refuse(RecoveryFailure::CannotExamineFolder, folder, errno);
  if (S_ISLNK(st.st_mode)) refuse(RecoveryFailure::FolderIsLink, folder);
  if (!S_ISDIR(st.st_mode)) refuse(RecoveryFailure::NotAFolder, folder);
  if (st.st_uid != ::geteuid()) refuse(RecoveryFailure::FolderNotYours, folder, st);
  if (st.st_mode & kOthersMask) refuse(RecoveryFailure::FolderNotPrivate, folder, st);
  // Starts at the parent, since the folder itself has just met the stricter rule.
  checkFoldersAbove(parentOf(resolved(folder)));
}

void checkRecoveryFile(int fd, const std::string& path) {
  struct stat st {};
  // Asks the open descriptor, so the answer holds for the very file that will be read, even if
  // `path` is renamed meanwhile; `path` only serves the message.
  if (::fstat(fd, &st) != 0) refuse(RecoveryFailure::CannotExamineFile, path, errno);
  if (!S_ISREG(st.st_mode)) refuse(RecoveryFailure::FileNotRegular, path);
  if (st.st_uid != ::geteuid()) refuse(RecoveryFailure::FileNotYours, path, st);
  if (st.st_mode & (S_IWGRP | S_IWOTH)) refuse(RecoveryFailure::FileWritableByOthers, path, st);
}

}  // namespace atelier::recovery
