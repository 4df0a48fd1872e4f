#include "recovery_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "recovery_identity.h"

namespace atelier::recovery {
namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kOthersMask = 077;
constexpr std::size_t kPasswordBuffer = 16384;
constexpr int kOctal = 8;

[[noreturn]] void refuse(const std::string& subject, const std::string& problem) {
  throw RecoveryError("refusing the recovery folder: " + subject + " " + problem);
}

std::string octal(mode_t mode) {
  char digits[8];
  const auto r = std::to_chars(digits, digits + sizeof digits, static_cast<unsigned>(mode & 07777), kOctal);
  return "0" + std::string(digits, r.ptr);
}

std::string errorText(int error) { return std::strerror(error); }

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

std::string resolved(const std::string& path) {
  char buffer[PATH_MAX];
  if (!::realpath(path.c_str(), buffer)) refuse("'" + path + "'", "cannot be reached: " + errorText(errno));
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

std::string ownerProblem(const struct stat& st) {
  return "is owned by user " + std::to_string(st.st_uid) + ", neither by you (user " + std::to_string(::geteuid()) +
         ") nor by root";
}

// Makes each missing folder of `path` in turn, private to the user.
void makeFolders(const std::string& path) {
  for (std::size_t at = 1; at != std::string::npos;) {
    at = path.find('/', at + 1);
    const std::string prefix = path.substr(0, at);
    struct stat st {};
    if (::lstat(prefix.c_str(), &st) == 0 || errno != ENOENT) continue;
    if (::mkdir(prefix.c_str(), kFolderMode) != 0 && errno != EEXIST)
      refuse("'" + prefix + "'", "cannot be created: " + errorText(errno));
  }
}

// Links among the folders of `path`: whoever owns one could point it elsewhere later.
void checkLinks(const std::string& path) {
  for (std::size_t at = 0; at != std::string::npos;) {
    at = path.find('/', at + 1);
    const std::string prefix = path.substr(0, at);
    struct stat st {};
    if (::lstat(prefix.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && !trustedOwner(st.st_uid))
      refuse("the symbolic link '" + prefix + "'", ownerProblem(st));
  }
}

void checkFoldersAbove(std::string folder) {
  const std::string home = homeFolder().empty() ? std::string() : resolved(homeFolder());
  for (;;) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
      refuse("the folder '" + folder + "'", "cannot be examined: " + errorText(errno));
    const bool rootsSticky = st.st_uid == 0 && (st.st_mode & S_ISVTX);
    if (!rootsSticky) {
      if (!trustedOwner(st.st_uid)) refuse("the folder '" + folder + "' above it", ownerProblem(st));
      if (st.st_mode & (S_IWGRP | S_IWOTH))
        refuse("the folder '" + folder + "' above it", "may be written by its group or by others (mode " +
                                                           octal(st.st_mode) +
                                                           ") and is not root's folder with the sticky bit");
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
  if (home.empty()) throw RecoveryError("no recovery folder: neither XDG_STATE_HOME nor the home folder is known");
  return home + "/.local/state/atelier";
}

void prepareRecoveryFolder(const std::string& folder) {
  makeFolders(folder);
  checkLinks(folder);
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) refuse("'" + folder + "'", "cannot be examined: " + errorText(errno));
  if (S_ISLNK(st.st_mode)) refuse("'" + folder + "'", "is a symbolic link");
  if (!S_ISDIR(st.st_mode)) refuse("'" + folder + "'", "is not a folder");
  if (st.st_uid != ::geteuid())
    refuse("'" + folder + "'",
           "is owned by user " + std::to_string(st.st_uid) + ", not by you (user " + std::to_string(::geteuid()) + ")");
  if (st.st_mode & kOthersMask)
    refuse("'" + folder + "'", "may be used by its group or by others (mode " + octal(st.st_mode) + ", not 0700)");
  checkFoldersAbove(parentOf(resolved(folder)));
}

void checkRecoveryFile(int fd, const std::string& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    throw RecoveryError("cannot examine the recovery file '" + path + "': " + errorText(errno));
  if (!S_ISREG(st.st_mode)) throw RecoveryError("refusing the recovery file '" + path + "': it is not a regular file");
  if (st.st_uid != ::geteuid())
    throw RecoveryError("refusing the recovery file '" + path + "': it is owned by user " + std::to_string(st.st_uid) +
                        ", not by you (user " + std::to_string(::geteuid()) + ")");
  if (st.st_mode & (S_IWGRP | S_IWOTH))
    throw RecoveryError("refusing the recovery file '" + path +
                        "': it may be written by its group or by others (mode " + octal(st.st_mode) + ")");
}

}  // namespace atelier::recovery
