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
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

#include "automation/status.h"
#include "path_trust/path_trust.h"
#include "registry_internal.h"

namespace automation::detail {

namespace {

// What is being checked, for the checks and their refusals.
struct Subject {
  Refused what;
  std::string path;
  Code refusal;  // the code of a refusal
  RegistryScope scope;
  bool upToRoot;  // whether the folders above the user's home are checked too
};

[[noreturn]] void refuse(const Subject& subject, Failure problem, FailureParameters parameters = {}) {
  parameters.subject = subject.path;
  parameters.refused = subject.what;
  throw Error(subject.refusal, problem, std::move(parameters));
}

[[noreturn]] void refuse(const Subject& subject, Failure problem, const std::string& file, int error) {
  refuse(subject, problem, {.file = file, .systemError = error});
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

path_trust::Owners ownersOf(RegistryScope scope) {
  return scope == RegistryScope::user ? path_trust::Owners::RootOrUser : path_trust::Owners::Root;
}

[[noreturn]] void refuseOwner(const Subject& subject, Entry entry, const std::string& file, uid_t owner) {
  FailureParameters p{.file = file, .number = owner, .count = ::geteuid(), .entry = entry};
  refuse(subject, subject.scope == RegistryScope::system ? Failure::ownerNotRoot : Failure::ownerNeitherYouNorRoot,
         std::move(p));
}

void checkEntry(const Subject& subject, Entry entry, const std::string& file, const struct stat& st) {
  if (!path_trust::trustedOwner(st.st_uid, ownersOf(subject.scope))) refuseOwner(subject, entry, file, st.st_uid);
  // A link's own mode means nothing; its target is checked in turn.
  if (!S_ISLNK(st.st_mode) && (st.st_mode & (S_IWGRP | S_IWOTH)))
    refuse(subject, Failure::writableByOthers, {.file = file, .number = st.st_mode, .entry = entry});
}

void checkFolders(const Subject& subject, const std::string& folder) {
  const std::string home = subject.scope == RegistryScope::user && !subject.upToRoot ? homeFolder() : std::string();
  const auto fault = path_trust::untrustedFolder(folder, ownersOf(subject.scope), home);
  if (!fault) return;
  switch (fault->kind) {
    case path_trust::Fault::CannotExamine:
      refuse(subject, Failure::cannotExamineFolder, fault->path, fault->systemError);
    case path_trust::Fault::OwnerNotTrusted: refuseOwner(subject, Entry::folderAbove, fault->path, fault->owner);
    case path_trust::Fault::WritableByOthers:
      refuse(subject, Failure::folderWritableByOthers,
             {.file = fault->path, .number = fault->mode, .entry = Entry::folderAbove});
  }
}

// The links among the folders that `folder` names: they are resolved before the folders are
// checked, but whoever owns one could point it elsewhere later.
void checkFolderLinks(const Subject& subject, const std::string& folder) {
  if (const auto fault = path_trust::untrustedLink(folder, ownersOf(subject.scope)))
    refuseOwner(subject, Entry::symbolicLink, fault->path, fault->owner);
}

// Checks `path` for `subject` (its folders, then each link and its target) and returns the
// file it finally names, which may not exist.
std::string trustedFile(const Subject& subject, const std::string& path) {
  std::string current = path;
  for (int links = 0;; ++links) {
    if (links > 40) refuse(subject, Failure::endlessLinks);
    checkFolderLinks(subject, directoryOf(current));
    int error = 0;
    const std::string folder = realFolder(directoryOf(current), error);
    if (folder.empty()) {
      if (error == ENOENT || error == ENOTDIR) return current;  // no folder, no file: nothing to trust
      refuse(subject, Failure::cannotReachFolderOf, current, error);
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
      refuse(subject, Failure::cannotExamine, file, errno);
    }
    if (!S_ISLNK(st.st_mode)) {
      checkEntry(subject, Entry::file, file, st);
      if (!S_ISREG(st.st_mode)) refuse(subject, Failure::notARegularFile, {.file = file});
      return file;
    }
    checkEntry(subject, Entry::symbolicLink, file, st);
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(file.c_str(), target.data(), target.size());
    if (n < 0) refuse(subject, Failure::cannotReadLink, file, errno);
    target.resize(static_cast<std::size_t>(n));
    if (target.empty() || target.front() != '/') target.insert(0, within + "/");
    current = std::move(target);
  }
}

Subject registrySubject(const std::string& path, RegistryScope scope) {
  return {Refused::registry, path, code::registryError, scope, false};
}

}  // namespace

std::string trustedRegistryFile(const std::string& path, RegistryScope scope) {
  return trustedFile(registrySubject(path, scope), path);
}

void checkTrustedLibrary(const std::string& path, RegistryScope scope) {
  trustedFile({Refused::library, path, code::libraryNotLoaded, scope, true}, path);
}

void checkOpenedFile(int fd, const std::string& path, const std::string& file, Entry role, RegistryScope scope) {
  struct stat st {};
  const Subject subject = registrySubject(path, scope);
  if (::fstat(fd, &st) != 0) refuse(subject, Failure::cannotExamine, file, errno);
  checkEntry(subject, role, file, st);
  if (!S_ISREG(st.st_mode)) refuse(subject, Failure::notARegularFile, {.file = file, .entry = role});
}

}  // namespace automation::detail
