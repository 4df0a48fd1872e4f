// The client side: registering and unregistering server libraries, creating objects by
// programmatic or class identifier through the registry, type libraries at run time, and the
// predeclared instances of application objects. Libraries are loaded once per process and
// stay loaded until freeUnusedLibraries finds them idle.
#pragma once

#include <string>
#include <string_view>

#include "automation/dispatch.h"
#include "automation/server.h"
#include "automation/status.h"

namespace automation {

// Loads `path` (made absolute) and calls its registration entry point.
AUTOMATION_API Status registerLibrary(const std::string& path) noexcept;
AUTOMATION_API Status unregisterLibrary(const std::string& path) noexcept;

// The entry table of the server library at the absolute `path`, loading it on first use.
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
