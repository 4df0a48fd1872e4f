// What a server library provides: one exported function, automation_server_entry, returning
// the table of its entry points (its type library, registration and unregistration, a class
// factory per class identifier, whether it can be unloaded), and helpers to write them.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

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
