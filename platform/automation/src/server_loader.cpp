// The process's table of loaded server libraries. It lives here, in the shared layer, so that
// a client and every server it loads see one table, one registry and one set of predeclared
// instances. A library is checked before every load, and before every use of a loaded one, as
// the registry that names it is checked: once every folder on the way is writable only by the
// user or root, nobody else can swap the file between the check and the load by its path.
#include <dlfcn.h>
#include <sys/stat.h>
#include <filesystem>
#include <map>
#include <mutex>

#include "automation/client.h"
#include "library_soname.h"
#include "registry_internal.h"

namespace automation {

namespace {
struct LoadedLibrary {
  void* handle = nullptr;
  const ServerEntry* entry = nullptr;
};

struct LibraryTable {
  std::mutex mutex;
  std::map<std::string, LoadedLibrary> libraries;
};

LibraryTable& table() {
  static auto* t = new LibraryTable;  // never destroyed: servers may outlive static destruction
  return *t;
}
}  // namespace

static std::string dlerrorText() {
  const char* e = ::dlerror();
  return e ? e : "unknown loader error";
}

Status detail::loadServer(const std::string& path, RegistryScope scope, const ServerEntry*& entry) noexcept {
  return guarded([&] {
    if (path.empty() || path.front() != '/')
      throw Error(code::badRegistration, Failure::relativeLibraryPath, {.file = path});
    checkTrustedLibrary(path, scope);
    LibraryTable& t = table();
    std::lock_guard lock(t.mutex);
    if (const auto it = t.libraries.find(path); it != t.libraries.end()) {
      entry = it->second.entry;
      return;
    }
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
      throw Error(code::libraryNotLoaded, Failure::cannotLoadLibrary, {.file = path, .detail = dlerrorText()});
    const auto function = reinterpret_cast<ServerEntryFunction>(::dlsym(handle, serverEntrySymbol));
    if (!function) {
      ::dlclose(handle);
      throw Error(code::notAServer, Failure::notAServer, {.file = path, .detail = serverEntrySymbol});
    }
    const ServerEntry* found = function();
    if (!found || found->version != serverEntryVersion) {
      ::dlclose(handle);
      throw Error(code::notAServer, Failure::serverOfAnotherVersion, {.file = path});
    }
    t.libraries.emplace(path, LoadedLibrary{handle, found});
    entry = found;
  });
}

Status loadServer(const std::string& path, const ServerEntry*& entry) noexcept {
  return detail::loadServer(path, RegistryScope::user, entry);
}

std::size_t freeUnusedLibraries() noexcept {
  LibraryTable& t = table();
  std::lock_guard lock(t.mutex);
  std::size_t unloaded = 0;
  for (auto it = t.libraries.begin(); it != t.libraries.end();) {
    if (it->second.entry->canUnload()) {
      ::dlclose(it->second.handle);
      it = t.libraries.erase(it);
      ++unloaded;
    } else {
      ++it;
    }
  }
  return unloaded;
}

std::string libraryRecordPath(const std::string& path) {
  if (path.empty()) throw Error(code::libraryNotLoaded, Failure::noLibraryNamed, {});
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error)
    throw Error(code::libraryNotLoaded, Failure::cannotMakeLibraryPathAbsolute,
                {.file = path, .detail = error.message(), .systemError = error.value()});
  return absolute.lexically_normal().string();
}

// The record path of an existing library: its soname beside it when that names the same file (so
// that registering libkorvel.so or libkorvel.so.1.0.0 records libkorvel.so.1), else the path as
// given, links kept; either way the record still holds after an upgrade replaces the file.
static std::string existingLibrary(const std::string& path) {
  const std::string library = libraryRecordPath(path);
  struct stat st {};
  if (::stat(library.c_str(), &st) != 0)
    throw Error(code::libraryNotLoaded, Failure::cannotFindLibrary, {.file = path});
  return detail::sonameRecordPath(library);
}

// Loads the server library `path` for the registry of `scope` and runs one of its entry's
// registration functions on it, with that registry as the target.
static Status runRegistration(const std::string& path, RegistryScope scope,
                              Status (*ServerEntry::*registration)(const char*) noexcept) noexcept {
  return guarded([&] {
    detail::checkMayWrite(scope);
    const std::string library = existingLibrary(path);
    const ServerEntry* entry = nullptr;
    check(detail::loadServer(library, scope, entry));
    const detail::RegistrationTarget target(scope);
    check((entry->*registration)(library.c_str()));
  });
}

Status registerLibrary(const std::string& path, RegistryScope scope) noexcept {
  return runRegistration(path, scope, &ServerEntry::registerServer);
}

Status unregisterLibrary(const std::string& path, RegistryScope scope) noexcept {
  return runRegistration(path, scope, &ServerEntry::unregisterServer);
}

}  // namespace automation
