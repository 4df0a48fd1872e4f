/*
 * Turns identifiers into live objects and type descriptions: a lookup in the merged registry gives
 * a library path, loadServer gives that library's entry table, and the table supplies the factory
 * or the type library. The work runs inside guarded, so an Error thrown here or by check comes
 * back as the returned Status. Nothing is kept between calls; creating by programmatic identifier
 * reads the registry twice, once for the class identifier and once for its library.
 */
#include "automation/client.h"

namespace automation {

// Where a lookup looked, for its failure: both registries that readRegistry merges.
static std::string registries() {
  std::string machineWide = "the machine-wide registry '" + systemRegistryPath() + "'";
  try {
    return "the registry '" + registryPath() + "' or " + machineWide;
  } catch (const Error&) {
    return machineWide;  // nothing says where the user's registry is, so only that one was read
  }
}

Status classIdOf(std::string_view progId, Guid& clsid) noexcept {
  return guarded([&] {
    const RegistryData data = readRegistry();
    const auto it = data.progIds.find(progId);
    if (it == data.progIds.end())
      throw Error(code::unknownClass, "no class is registered under '" + std::string(progId) + "' in " + registries());
    // Assigned only on success; an unknown name leaves the caller's value as it was.
    clsid = it->second;
  });
}

Status createObject(const Guid& clsid, Ref<Unknown>& object) noexcept {
  return guarded([&] {
    const RegistryData data = readRegistry();
    const auto record = data.classes.find(clsid);
    if (record == data.classes.end())
      throw Error(code::unknownClass, "class " + clsid.toString() + " is not registered in " + registries());
    const ServerEntry* entry = nullptr;
    check(loadServer(record->second.library, entry));
    // A class that the type library does not describe passes this test, and the factory lookup
    // decides.
    if (const ClassInfo* info = entry->typeLibrary().findClass(clsid); info && !info->creatable)
      throw Error(code::classNotProvided, "class " + info->name + " " + clsid.toString() + " is not creatable");
    Ref<ClassFactory> factory;
    // A success without a factory counts as a failure too. The server's own code is replaced by
    // classNotProvided; only its description survives.
    if (Status s = entry->classFactory(clsid, factory); !s || !factory)
      throw Error(code::classNotProvided, "'" + record->second.library + "' does not provide the class " +
                                              clsid.toString() + (s.ok() ? "" : ": " + s.description()));
    check(factory->createInstance(object));
  });
}

Status createObject(std::string_view progId, Ref<Dispatch>& object) noexcept {
  return guarded([&] {
    Guid clsid;
    check(classIdOf(progId, clsid));
    Ref<Unknown> created;
    check(createObject(clsid, created));
    // The query takes its own reference, so the object outlives `created`. When it has no dispatch
    // interface, `object` ends up null.
    object = created.query<Dispatch>();
    if (!object)
      throw Error(code::noInterface, "objects of '" + std::string(progId) + "' cannot be reached by dispatch");
  });
}

Status loadTypeLibrary(const Guid& libid, std::uint16_t major, const TypeLibraryInfo*& library) noexcept {
  return guarded([&] {
    const RegistryData data = readRegistry();
    const std::string* path = nullptr;
    // With versions 1.0, 1.3 and 2.0 registered, asking for major 1 stops at no match early and
    // ends on 1.3.
    for (const auto& [key, file] : data.typeLibraries)
      if (key.libid == libid && key.major == major) path = &file;  // the map is ordered: the last is the highest minor
    if (!path)
      throw Error(code::unknownClass, "type library " + libid.toString() + " version " + std::to_string(major) +
                                          " is not registered in " + registries());
    const ServerEntry* entry = nullptr;
    check(loadServer(*path, entry));
    // Points at the server's own description, not at a copy.
    library = &entry->typeLibrary();
  });
}

}  // namespace automation
