// Whether a registry, or a library that one names, may be trusted: a file that another user
// could have written would make every client load the library of that user's choosing. The
// file, each link on the way to it and every folder above them must belong to the user or to
// root (to root alone for the machine-wide registry and the libraries it names) and be writable
// by nobody else; a folder of root's with the sticky bit (as /tmp) is the exception, since
// there nobody may replace another's entries. For a registry, folders above the user's home are
// not the user's to vouch for and are not checked; a library is checked up to the root, since
// what it runs, it runs in every client.
#include <pwd.h>
#include <unistd.h>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "automation/status.h"
#include "registry_internal.h"

namespace automation::detail {

namespace {

// What is being checked, for the checks and their refusals.
struct Subject {
  std::string text;  // "the registry 'PATH'", "the library 'PATH'"
  Code refusal;      // the code of a refusal
  RegistryScope scope;
  bool upToRoot;  // whether the folders above the user's home are checked too
};

[[noreturn]] void refuse(const Subject& subject, const std::string& problem) {
  throw Error(subject.refusal, "refusing " + subject.text + ": " + problem);
}

std::string octal(mode_t mode) {
  char digits[8];
  const auto r = std::to_chars(digits, digits + sizeof digits, static_cast<unsigned>(mode & 07777), 8);
  return "0" + std::string(digits, r.ptr);
}

// `folder` with every link resolved, or "" with `error` set.
std::string realFolder(const std::string& folder, int& error) {
  char resolved[PATH_MAX];
  if (::realpath(folder.c_str(), resolved)) return resolved;
  error = errno;
  return {};
}

// The user's home as the password database has it (the environment's HOME only without an
// entry), resolved, or "" when there is none.
std::string homeFolder() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  std::string home;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    home = found->pw_dir;
  else if (const char* env = std::getenv("HOME")) home = env;
  int error = 0;
  return home.empty() || home.front() != '/' ? std::string() : realFolder(home, error);
}

bool trustedOwner(uid_t owner, RegistryScope scope) {
  return owner == 0 || (scope == RegistryScope::user && owner == ::geteuid());
}

std::string ownerProblem(const struct stat& st, RegistryScope scope) {
  const std::string owner = "is owned by user " + std::to_string(st.st_uid);
  if (scope == RegistryScope::system) return owner + ", not by root";
  return owner + ", neither by you (user " + std::to_string(::geteuid()) + ") nor by root";
}

void checkEntry(const Subject& subject, const std::string& entry, const struct stat& st) {
  if (!trustedOwner(st.st_uid, subject.scope)) refuse(subject, entry + " " + ownerProblem(st, subject.scope));
  // A link's own mode means nothing; its target is checked in turn.
  if (!S_ISLNK(st.st_mode) && (st.st_mode & (S_IWGRP | S_IWOTH)))
    refuse(subject, entry + " may be written by its group or by others (mode " + octal(st.st_mode) + ")");
}

void checkFolders(const Subject& subject, std::string folder) {
  const std::string home = subject.scope == RegistryScope::user && !subject.upToRoot ? homeFolder() : std::string();
  for (;;) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
      refuse(subject, "cannot examine the folder '" + folder + "': " + std::strerror(errno));
    const bool rootsSticky = st.st_uid == 0 && (st.st_mode & S_ISVTX);
    if (!rootsSticky) {
      if (!trustedOwner(st.st_uid, subject.scope))
        refuse(subject, "the folder '" + folder + "' above it " + ownerProblem(st, subject.scope));
      if (st.st_mode & (S_IWGRP | S_IWOTH))
        refuse(subject, "the folder '" + folder + "' above it may be written by its group or by others (mode " +
                            octal(st.st_mode) + ") and is not root's folder with the sticky bit");
    }
    if (folder == "/" || folder == home) return;
    folder = directoryOf(folder);
  }
}

// The links among the folders that `folder` names: they are resolved before the folders are
// checked, but whoever owns one could point it elsewhere later.
void checkFolderLinks(const Subject& subject, const std::string& folder) {
  for (std::size_t at = 0; at != std::string::npos;) {
    at = folder.find('/', at + 1);
    const std::string prefix = folder.substr(0, at);
    struct stat st {};
    if (::lstat(prefix.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      checkEntry(subject, "the symbolic link '" + prefix + "'", st);
  }
}

// Checks `path` for `subject` (its folders, then each link and its target) and returns the
// file it finally names, which may not exist.
std::string trustedFile(const Subject& subject, const std::string& path) {
  std::string current = path;
  for (int links = 0;; ++links) {
    if (links > 40) refuse(subject, "its symbolic links lead on and on");
    checkFolderLinks(subject, directoryOf(current));
    int error = 0;
    const std::string folder = realFolder(directoryOf(current), error);
    if (folder.empty()) {
      if (error == ENOENT || error == ENOTDIR) return current;  // no folder, no file: nothing to trust
      refuse(subject, "cannot reach the folder of '" + current + "': " + std::strerror(error));
    }
    checkFolders(subject, folder);
    const std::size_t slash = current.rfind('/');
    const std::string name = slash == std::string::npos ? current : current.substr(slash + 1);
    const std::string within = folder == "/" ? "" : folder;
    std::string file = within;
    file.append("/").append(name);
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) {
      if (errno == ENOENT) return file;  // nothing to trust
      refuse(subject, "cannot examine '" + file + "': " + std::strerror(errno));
    }
    if (!S_ISLNK(st.st_mode)) {
      checkEntry(subject, "the file '" + file + "'", st);
      if (!S_ISREG(st.st_mode)) refuse(subject, "'" + file + "' is not a regular file");
      return file;
    }
    checkEntry(subject, "the symbolic link '" + file + "'", st);
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(file.c_str(), target.data(), target.size());
    if (n < 0) refuse(subject, "cannot read the symbolic link '" + file + "': " + std::strerror(errno));
    target.resize(static_cast<std::size_t>(n));
    if (target.empty() || target.front() != '/') target.insert(0, within + "/");
    current = std::move(target);
  }
}

Subject registrySubject(const std::string& path, RegistryScope scope) {
  return {"the registry '" + path + "'", code::registryError, scope, false};
}

}  // namespace

std::string trustedRegistryFile(const std::string& path, RegistryScope scope) {
  return trustedFile(registrySubject(path, scope), path);
}

void checkTrustedLibrary(const std::string& path, RegistryScope scope) {
  trustedFile({"the library '" + path + "'", code::libraryNotLoaded, scope, true}, path);
}

void checkOpenedFile(int fd, const std::string& path, const std::string& file, const char* role, RegistryScope scope) {
  struct stat st {};
  const Subject subject = registrySubject(path, scope);
  if (::fstat(fd, &st) != 0) refuse(subject, "cannot examine '" + file + "': " + std::strerror(errno));
  checkEntry(subject, std::string("the ") + role + " '" + file + "'", st);
  if (!S_ISREG(st.st_mode)) refuse(subject, std::string("the ") + role + " '" + file + "' is not a regular file");
}

}  // namespace automation::detail
