// The per-user registry: one human-readable file that maps class identifiers to server
// libraries, programmatic identifiers to classes, type libraries to libraries, and holds
// arbitrary keys with named values. Its path is $AUTOMATION_REGISTRY when set, else
// $XDG_CONFIG_HOME/automation/registry (XDG_CONFIG_HOME defaulting to ~/.config).
// Updates are atomic and serialised between processes by a lock on "<registry>.lock".
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "automation/export.h"
#include "automation/guid.h"

namespace automation {

struct ClassRecord {
  std::string library;                 // absolute path of the server library
  std::string threading = "apartment"; // objects are used on the thread that made them
};

struct TypeLibraryKey {
  Guid libid;
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  auto operator<=>(const TypeLibraryKey&) const = default;
};

// Keys and programmatic identifiers are compared without regard to ASCII letter case.
struct NoCaseLess {
  using is_transparent = void;
  AUTOMATION_API bool operator()(std::string_view a, std::string_view b) const noexcept;
};

// A named value of a key: a string or a 32-bit number.
using RegistryValue = std::variant<std::string, std::uint32_t>;
using KeyValues = std::vector<std::pair<std::string, RegistryValue>>;

class AUTOMATION_API RegistryData {
public:
  std::map<Guid, ClassRecord> classes;
  std::map<std::string, Guid, NoCaseLess> progIds;
  std::map<TypeLibraryKey, std::string> typeLibraries;  // to the library's absolute path
  std::map<std::string, KeyValues, NoCaseLess> keys;

  // Reads the text of a registry file; throws Error(registryError) naming `fileName` and the
  // line of the first fault.
  static RegistryData parse(std::string_view text, const std::string& fileName);
  std::string format() const;

  // Sets (adding or replacing) one named value of a key, creating the key.
  void setValue(const std::string& key, const std::string& name, RegistryValue value);
  const RegistryValue* value(std::string_view key, std::string_view name) const;
};

// The registry file's path as the environment gives it; throws Error(registryError) when
// neither AUTOMATION_REGISTRY nor XDG_CONFIG_HOME nor HOME says where it is.
AUTOMATION_API std::string registryPath();

// The registry as it is now; a missing file reads as an empty registry. Throws Error.
AUTOMATION_API RegistryData readRegistry();

// Reads the registry under its lock, lets `change` edit it, and replaces the file with the
// result (a temporary file renamed over it). A corrupt registry is reported, never rewritten.
// Throws Error, or whatever `change` throws, in which case nothing is written.
AUTOMATION_API void updateRegistry(const std::function<void(RegistryData&)>& change);

}  // namespace automation
