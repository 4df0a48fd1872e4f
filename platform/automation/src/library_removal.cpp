// Removal of a library's records by its path, for libraries that are gone or must not be
// loaded: the records that name the library are found without it. The keys a library wrote
// name no library, so only the library itself can remove them.
#include <algorithm>
#include <set>

#include "automation/client.h"
#include "library_soname.h"
#include "registry_internal.h"

namespace automation {

static bool namesLibrary(const RegistryData& data, const std::string& library) {
  return std::any_of(data.classes.begin(), data.classes.end(),
                     [&](const auto& c) { return c.second.library == library; }) ||
         std::any_of(data.typeLibraries.begin(), data.typeLibraries.end(),
                     [&](const auto& t) { return t.second == library; });
}

// Removes the class, programmatic identifier and type library records of `library`; returns
// the programmatic identifiers removed.
static std::vector<std::string> removeRecordsOf(RegistryData& data, const std::string& library) {
  std::set<Guid> classes;
  for (auto it = data.classes.begin(); it != data.classes.end();) {
    if (it->second.library != library) {
      ++it;
      continue;
    }
    classes.insert(it->first);
    it = data.classes.erase(it);
  }
  std::vector<std::string> progIds;
  for (auto it = data.progIds.begin(); it != data.progIds.end();) {
    if (!classes.count(it->second)) {
      ++it;
      continue;
    }
    progIds.push_back(it->first);
    it = data.progIds.erase(it);
  }
  std::erase_if(data.typeLibraries, [&](const auto& t) { return t.second == library; });
  return progIds;
}

// Whether one of the backslash-separated parts of `key` is one of `progIds`.
static bool namedAfter(std::string_view key, const std::vector<std::string>& progIds) {
  for (std::size_t start = 0; start <= key.size();) {
    const std::size_t end = std::min(key.find('\\', start), key.size());
    const std::string_view part = key.substr(start, end - start);
    for (const std::string& id : progIds)
      if (noCaseEqual(part, id)) return true;
    start = end + 1;
  }
  return false;
}

Status unregisterLibrary(const std::string& path, RegistryScope scope, bool runLibrary,
                         Unregistration& outcome) noexcept {
  return guarded([&] {
    outcome = {};
    const std::string library = outcome.library = detail::sonameRecordPath(libraryRecordPath(path));
    const std::optional<RegistryData> before = readRegistryFile(scope);
    if (!before || !namesLibrary(*before, library)) return;
    outcome.wasRegistered = true;
    detail::checkMayWrite(scope);
    if (runLibrary) {
      const ServerEntry* entry = nullptr;
      if (const Status loaded = detail::loadServer(library, scope, entry); loaded) {
        const detail::RegistrationTarget target(scope);
        check(entry->unregisterServer(library.c_str()));
        outcome.libraryRan = true;
      } else {
        outcome.whyNotRun = loaded.description();
      }
    }
    // What the library left (records of classes it no longer has), or everything when it did not run.
    updateRegistry(scope, [&](RegistryData& data) {
      const std::vector<std::string> progIds = removeRecordsOf(data, library);
      if (outcome.libraryRan) return;
      for (const auto& [key, values] : data.keys)
        if (namedAfter(key, progIds)) outcome.keysLeft.push_back(key);
    });
  });
}

}  // namespace automation
