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

#include "recovery_error.h"

namespace atelier::recovery {
namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kOthersMask = 077;
constexpr std::size_t kPasswordBuffer = 16384;

[[noreturn]] void refuse(RecoveryFailure failure, const std::string& path, int error = 0) {
  RecoveryFailureDetails details;
  details.path = path;
  details.systemError = error;
  throw RecoveryError(failure, std::move(details));
}

// A refusal for the owner or the mode that `st` tells.
[[noreturn]] void refuse(RecoveryFailure failure, const std::string& path, const struct stat& st) {
  RecoveryFailureDetails details;
  details.path = path;
  details.owner = static_cast<std::uint32_t>(st.st_uid);
  details.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
  throw RecoveryError(failure, std::move(details));
}

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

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
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  const char* env = std::getenv("HOME");
  return env && env[0] == '/' ? std::string(env) : std::string();
}

bool trustedOwner(uid_t owner) { return owner == 0 || owner == ::geteuid(); }

// Makes each missing folder of `path` in turn, private to the user.
void makeFolders(const std::string& path) {
  for (std::size_t at = 1; at != std::string::npos;) {
    at = path.find('/', at + 1);
    const std::string prefix = path.substr(0, at);
    struct stat st {};
    if (::lstat(prefix.c_str(), &st) == 0 || errno != ENOENT) continue;
    if (::mkdir(prefix.c_str(), kFolderMode) != 0 && errno != EEXIST)
      refuse(RecoveryFailure::CannotCreateFolder, prefix, errno);
  }
}

// Links among the folders of `path`: whoever owns one could point it elsewhere later.
void checkLinks(const std::string& path) {
  for (std::size_t at = 0; at != std::string::npos;) {
    at = path.find('/', at + 1);
    const std::string prefix = path.substr(0, at);
    struct stat st {};
    if (::lstat(prefix.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && !trustedOwner(st.st_uid))
      refuse(RecoveryFailure::LinkNotTrusted, prefix, st);
  }
}

void checkFoldersAbove(std::string folder) {
  const std::string home = homeFolder().empty() ? std::string() : resolved(homeFolder());
  for (;;) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) refuse(RecoveryFailure::CannotExamineFolder, folder, errno);
    const bool rootsSticky = st.st_uid == 0 && (st.st_mode & S_ISVTX);
    if (!rootsSticky) {
      if (!trustedOwner(st.st_uid)) refuse(RecoveryFailure::FolderAboveNotTrusted, folder, st);
      if (st.st_mode & (S_IWGRP | S_IWOTH)) refuse(RecoveryFailure::FolderAboveWritable, folder, st);
    }
    if (folder == "/" || folder == home) return;
    folder = parentOf(folder);
  }
}

}  // namespace

std::string recoveryFolderPath() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/atelier";
  const std::string home = homeFolder();
  if (home.empty()) throw RecoveryError(RecoveryFailure::NoFolder);
  return home + "/.local/state/atelier";
}

void prepareRecoveryFolder(const std::string& folder) {
  makeFolders(folder);
  checkLinks(folder);
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) refuse(RecoveryFailure::CannotExamineFolder, folder, errno);
  if (S_ISLNK(st.st_mode)) refuse(RecoveryFailure::FolderIsLink, folder);
  if (!S_ISDIR(st.st_mode)) refuse(RecoveryFailure::NotAFolder, folder);
  if (st.st_uid != ::geteuid()) refuse(RecoveryFailure::FolderNotYours, folder, st);
  if (st.st_mode & kOthersMask) refuse(RecoveryFailure::FolderNotPrivate, folder, st);
  checkFoldersAbove(parentOf(resolved(folder)));
}

void checkRecoveryFile(int fd, const std::string& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) refuse(RecoveryFailure::CannotExamineFile, path, errno);
  if (!S_ISREG(st.st_mode)) refuse(RecoveryFailure::FileNotRegular, path);
  if (st.st_uid != ::geteuid()) refuse(RecoveryFailure::FileNotYours, path, st);
  if (st.st_mode & (S_IWGRP | S_IWOTH)) refuse(RecoveryFailure::FileWritableByOthers, path, st);
}

}  // namespace atelier::recovery
