// What a server library provides: one exported function, automation_server_entry, returning
// the table of its entry points (its type library, registration and unregistration, a class
// factory per class identifier, whether it can be unloaded), and helpers to write them: the
// table itself from a ServerDefinition, the registration of a type library, class factories
// and the count of live objects.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "automation/dispatch.h"
#include "automation/object.h"
#include "automation/registry.h"

namespace automation {

class ClassFactory : public Unknown {
public:
  static constexpr Guid iid = guid("{6A1C0E10-4F2B-4C1D-9A3E-0B7F2D5C8E07}");
  using Base = Unknown;

  virtual Status createInstance(Ref<Unknown>& object) noexcept = 0;

protected:
  ~ClassFactory() = default;
};

// Raised when the layout of ServerEntry or of what its functions return changes, so that an older
// server is refused clearly (2: a Status holds its failure's kind and parameters).
inline constexpr std::uint32_t serverEntryVersion = 2;
inline constexpr const char* serverEntrySymbol = "automation_server_entry";

struct ServerEntry {
  std::uint32_t version = serverEntryVersion;
  const TypeLibraryInfo& (*typeLibrary)() noexcept;
  // `libraryPath`: the absolute path by which the library was loaded, to be recorded.
  Status (*registerServer)(const char* libraryPath) noexcept;
  Status (*unregisterServer)(const char* libraryPath) noexcept;
  Status (*classFactory)(const Guid& clsid, Ref<ClassFactory>& factory) noexcept;
  bool (*canUnload)() noexcept;
};

// A server library defines this function (extern "C", exported).
using ServerEntryFunction = const ServerEntry* (*)() noexcept;
#define AUTOMATION_SERVER_ENTRY \
  extern "C" AUTOMATION_API const automation::ServerEntry* automation_server_entry() noexcept

// Writes, in one registry update, a class record for every class of `library` (pointing at
// `libraryPath`), its programmatic identifier and the type library record; `extra` may add
// records of the server's own (keys) in the same update.
AUTOMATION_API Status registerTypeLibrary(const char* libraryPath, const TypeLibraryInfo& library,
                                          const std::function<void(RegistryData&)>& extra = {}) noexcept;
// Removes what registerTypeLibrary wrote for `libraryPath`: records that another library has
// taken over since are left alone.
AUTOMATION_API Status unregisterTypeLibrary(const char* libraryPath, const TypeLibraryInfo& library,
                                            const std::function<void(RegistryData&)>& extra = {}) noexcept;

// A factory that creates objects with `create`.
AUTOMATION_API Ref<ClassFactory> makeClassFactory(std::function<Ref<Unknown>()> create);

// What differs from one server library to the next; serverEntry writes the rest.
struct ServerDefinition {
  const TypeLibraryInfo& (*typeLibrary)() noexcept = nullptr;
  // An object of `info`, one of the library's classes; may throw.
  Ref<Unknown> (*create)(const ClassInfo& info) = nullptr;
  bool (*canUnload)() noexcept = nullptr;
  // Records of the server's own, written in the update that registers its classes and removed
  // in the one that unregisters them; null for none.
  void (*writeRecords)(RegistryData& data) = nullptr;
  void (*removeRecords)(RegistryData& data) = nullptr;
};

namespace detail {

inline std::function<void(RegistryData&)> serverRecords(void (*records)(RegistryData&)) {
  if (!records) return {};
  return records;
}

inline Status serverClassFactory(const ServerDefinition& server, const Guid& clsid,
                                 Ref<ClassFactory>& factory) noexcept {
  return guarded([&] {
    const TypeLibraryInfo& library = server.typeLibrary();
    const ClassInfo* info = library.findClass(clsid);
    if (!info) throw Error(code::classNotProvided, library.name + " has no class " + clsid.toString());
    factory = makeClassFactory([&server, info] { return server.create(*info); });
  });
}

}  // namespace detail

// The entry table of the server that `Server` defines:
//   const ServerDefinition s_server{&library, &create, &canUnload};
//   AUTOMATION_SERVER_ENTRY { return serverEntry<s_server>(); }
// A class identifier that the type library does not list has no factory (classNotProvided).
template <const ServerDefinition& Server>
const ServerEntry* serverEntry() noexcept {
  static const ServerEntry entry{
      serverEntryVersion,
      Server.typeLibrary,
      [](const char* libraryPath) noexcept {
        return registerTypeLibrary(libraryPath, Server.typeLibrary(), detail::serverRecords(Server.writeRecords));
      },
      [](const char* libraryPath) noexcept {
        return unregisterTypeLibrary(libraryPath, Server.typeLibrary(), detail::serverRecords(Server.removeRecords));
      },
      [](const Guid& clsid, Ref<ClassFactory>& factory) noexcept {
        return detail::serverClassFactory(Server, clsid, factory);
      },
      Server.canUnload};
  return &entry;
}

// Counts a server's live objects for its canUnload: each object holds a ServerObjectToken.
class ServerObjectCount {
public:
  bool none() const noexcept { return live_.load() == 0; }

private:
  friend class ServerObjectToken;
  std::atomic<std::int64_t> live_{0};
};

class ServerObjectToken {
public:
  explicit ServerObjectToken(ServerObjectCount& count) noexcept : count_(count) { ++count_.live_; }
  ServerObjectToken(const ServerObjectToken&) = delete;
  ServerObjectToken& operator=(const ServerObjectToken&) = delete;
  ~ServerObjectToken() { --count_.live_; }

private:
  ServerObjectCount& count_;
};

}  // namespace automation
