#include <array>
#include <optional>
#include <utility>

#include "automation/client.h"
#include "registry_internal.h"

namespace automation {

// Where a lookup looked, for its failure: both registries that readRegistry merges.
// `parameters` with the registries that were read.
static FailureParameters inRegistries(FailureParameters parameters) {
  parameters.otherRegistry = systemRegistryPath();
  try {
    parameters.registry = registryPath();
  } catch (const Error&) {
    // nothing says where the user's registry is, so only the machine-wide one was read
  }
  return parameters;
}

Status classIdOf(std::string_view progId, Guid& clsid) noexcept {
  return guarded([&] {
    const RegistryData data = readRegistry();
    const auto it = data.progIds.find(progId);
    if (it == data.progIds.end())
      throw Error(code::unknownClass, Failure::progIdNotRegistered, inRegistries({.name = std::string(progId)}));
    clsid = it->second;
  });
}

// Both registries with their scopes, the user's first as its records win; a missing one is null.
using Source = std::pair<const RegistryData*, RegistryScope>;
static std::array<Source, 2> sources(const detail::Registries& both) {
  return {Source{both.user ? &*both.user : nullptr, RegistryScope::user},
          Source{both.system ? &*both.system : nullptr, RegistryScope::system}};
}

// The record of `clsid` and the registry it comes from, so that its library is trusted as that
// registry is.
static std::pair<ClassRecord, RegistryScope> classRecord(const Guid& clsid) {
  const detail::Registries both = detail::readRegistries();
  for (const auto& [data, scope] : sources(both))
    if (data)
      if (const auto it = data->classes.find(clsid); it != data->classes.end()) return {it->second, scope};
  throw Error(code::unknownClass, Failure::classNotRegistered, inRegistries({.name = clsid.toString()}));
}

Status createObject(const Guid& clsid, Ref<Unknown>& object) noexcept {
  return guarded([&] {
    const auto [record, scope] = classRecord(clsid);
    const ServerEntry* entry = nullptr;
    check(detail::loadServer(record.library, scope, entry));
    if (const ClassInfo* info = entry->typeLibrary().findClass(clsid); info && !info->creatable)
      throw Error(code::classNotProvided, Failure::classNotCreatable, {.name = info->name, .member = clsid.toString()});
    Ref<ClassFactory> factory;
    if (Status s = entry->classFactory(clsid, factory); !s || !factory)
      throw Error(code::classNotProvided, Failure::classNotProvided,
                  {.file = record.library, .name = clsid.toString(), .detail = s.description()});
    check(factory->createInstance(object));
  });
}

Status createObject(std::string_view progId, Ref<Dispatch>& object) noexcept {
  return guarded([&] {
    Guid clsid;
    check(classIdOf(progId, clsid));
    Ref<Unknown> created;
    check(createObject(clsid, created));
    object = created.query<Dispatch>();
    if (!object) throw Error(code::noInterface, Failure::progIdNotDispatchable, {.name = std::string(progId)});
  });
}

Status loadTypeLibrary(const Guid& libid, std::uint16_t major, const TypeLibraryInfo*& library) noexcept {
  return guarded([&] {
    // The highest minor version in either registry, the user's record winning for one version.
    const detail::Registries both = detail::readRegistries();
    const std::string* path = nullptr;
    RegistryScope scope = RegistryScope::user;
    std::optional<TypeLibraryKey> best;
    for (const auto& [data, from] : sources(both)) {
      if (!data) continue;
      for (const auto& [key, file] : data->typeLibraries)
        if (key.libid == libid && key.major == major && (!best || *best < key)) {
          best = key;
          path = &file;
          scope = from;
        }
    }
    if (!path)
      throw Error(code::unknownClass, Failure::typeLibraryNotRegistered,
                  inRegistries({.name = libid.toString(), .number = major}));
    const ServerEntry* entry = nullptr;
    check(detail::loadServer(*path, scope, entry));
    library = &entry->typeLibrary();
  });
}

}  // namespace automation
