// The process's table of loaded server libraries. It lives here, in the shared layer, so that
// a client and every server it loads see one table, one registry and one set of predeclared
// instances.
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <mutex>

#include "automation/client.h"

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
  static LibraryTable* t = new LibraryTable;  // never destroyed: servers may outlive static destruction
  return *t;
}
}  // namespace

static std::string dlerrorText() {
  const char* e = ::dlerror();
  return e ? e : "unknown loader error";
}

Status loadServer(const std::string& path, const ServerEntry*& entry) noexcept {
  return guarded([&] {
    if (path.empty() || path.front() != '/')
      throw Error(code::badRegistration, "refusing to load '" + path + "': a registered library path is absolute");
    LibraryTable& t = table();
    std::lock_guard lock(t.mutex);
    if (const auto it = t.libraries.find(path); it != t.libraries.end()) {
      entry = it->second.entry;
      return;
    }
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw Error(code::libraryNotLoaded, "cannot load the library '" + path + "': " + dlerrorText());
    const auto function = reinterpret_cast<ServerEntryFunction>(::dlsym(handle, serverEntrySymbol));
    if (!function) {
      ::dlclose(handle);
      throw Error(code::notAServer, "'" + path + "' is not an automation server: it has no " + serverEntrySymbol + " entry point");
    }
    const ServerEntry* found = function();
    if (!found || found->version != serverEntryVersion) {
      ::dlclose(handle);
      throw Error(code::notAServer, "'" + path + "' is a server of another version of the automation layer");
    }
    t.libraries.emplace(path, LoadedLibrary{handle, found});
    entry = found;
  });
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

static std::string absolutePath(const std::string& path) {
  char resolved[PATH_MAX];
  if (!::realpath(path.c_str(), resolved))
    throw Error(code::libraryNotLoaded, "cannot find the library '" + path + "'");
  return resolved;
}

Status registerLibrary(const std::string& path) noexcept {
  return guarded([&] {
    const std::string absolute = absolutePath(path);
    const ServerEntry* entry = nullptr;
    check(loadServer(absolute, entry));
    check(entry->registerServer(absolute.c_str()));
  });
}

Status unregisterLibrary(const std::string& path) noexcept {
  return guarded([&] {
    const std::string absolute = absolutePath(path);
    const ServerEntry* entry = nullptr;
    check(loadServer(absolute, entry));
    check(entry->unregisterServer(absolute.c_str()));
  });
}

}  // namespace automation
