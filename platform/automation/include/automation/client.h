// The client side: registering and unregistering server libraries, creating objects by
// programmatic or class identifier through the registry, type libraries at run time, and the
// predeclared instances of application objects. Libraries are loaded once per process and
// stay loaded until freeUnusedLibraries finds them idle.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "automation/dispatch.h"
#include "automation/server.h"
#include "automation/status.h"

namespace automation {

// `path` made absolute and normal (links kept), as registry records name libraries.
AUTOMATION_API std::string libraryRecordPath(const std::string& path);

// Loads the library at `path` (as libraryRecordPath names it) and calls its registration or
// unregistration entry point, which writes the registry of `scope`. The library must be
// trusted as loadServer says, for the machine-wide registry as root's alone.
AUTOMATION_API Status registerLibrary(const std::string& path, RegistryScope scope = RegistryScope::user) noexcept;
AUTOMATION_API Status unregisterLibrary(const std::string& path, RegistryScope scope = RegistryScope::user) noexcept;

// What the removal of a library's records found and did.
struct Unregistration {
  std::string library;                // the path as records name it
  bool wasRegistered = false;         // some record named the library
  bool libraryRan = false;            // the library's own unregistration ran, removing the keys it wrote
  std::string whyNotRun;              // why it did not, when it was asked to
  std::vector<std::string> keysLeft;  // keys named after one of its programmatic identifiers, left
};
// Removes every record of the registry of `scope` that names the library at `path`, which need
// not exist any more. When `runLibrary` is set and the library loads, its own unregistration
// runs first. Nothing is written, not even a lock file, when no record names the library.
AUTOMATION_API Status unregisterLibrary(const std::string& path, RegistryScope scope, bool runLibrary,
                                        Unregistration& outcome) noexcept;

// The entry table of the server library at the absolute `path`, loading it on first use. The
// library, each link on the way to it and every folder above it must belong to the user or
// root and be writable by nobody else (root's sticky folders excepted), or it is refused
// (libraryNotLoaded, naming the file and the fault) and never loaded. Creating an object or
// loading a type library checks the library so too, and one that a record of the machine-wide
// registry names as root's alone.
AUTOMATION_API Status loadServer(const std::string& path, const ServerEntry*& entry) noexcept;

AUTOMATION_API Status classIdOf(std::string_view progId, Guid& clsid) noexcept;
AUTOMATION_API Status createObject(const Guid& clsid, Ref<Unknown>& object) noexcept;
// The new object's dispatch interface.
AUTOMATION_API Status createObject(std::string_view progId, Ref<Dispatch>& object) noexcept;

// The description of the type library registered under `libid` with major version `major`
// (the highest minor version when several are registered).
AUTOMATION_API Status loadTypeLibrary(const Guid& libid, std::uint16_t major, const TypeLibraryInfo*& library) noexcept;

// The calling thread's instance of the application object `clsid`, created on first use.
AUTOMATION_API Status predeclaredInstance(const Guid& clsid, Ref<Dispatch>& object) noexcept;
// An unqualified name of a client that references `library`: the predeclared instance whose
// default interface has a member of that name, and the member's identifier.
AUTOMATION_API Status resolveUnqualified(const TypeLibraryInfo& library, std::string_view name, Ref<Dispatch>& object,
                                         DispId& id) noexcept;
// Releases the calling thread's predeclared instances.
AUTOMATION_API void releasePredeclaredInstances() noexcept;

// Unloads the loaded libraries whose canUnload says yes; returns how many were unloaded. The
// type library descriptions of an unloaded library go with it.
AUTOMATION_API std::size_t freeUnusedLibraries() noexcept;

}  // namespace automation
