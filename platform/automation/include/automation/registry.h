// The registries: human-readable files that map class identifiers to server libraries,
// programmatic identifiers to classes, type libraries to libraries, and hold arbitrary keys
// with named values. The user's is $AUTOMATION_REGISTRY when set, else
// $XDG_CONFIG_HOME/automation/registry (XDG_CONFIG_HOME defaulting to ~/.config); the
// machine-wide one, which root writes for every user, has a path fixed at build time. Readers
// see both merged, the user's records winning. A file, link, lock file or folder that someone
// other than the user or root could have written is refused, never read. Updates are atomic
// and serialised between processes by a lock on "<registry>.lock" beside the file.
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
  std::string library;                  // absolute path of the server library
  std::string threading = "apartment";  // objects are used on the thread that made them
};

struct TypeLibraryKey {
  Guid libid;
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  // clang-tidy 14 takes the 0 of the comparison it writes for a defaulted <=> for a null pointer.
  // NOLINTNEXTLINE(modernize-use-nullptr)
  auto operator<=>(const TypeLibraryKey&) const = default;
};

// Keys and programmatic identifiers are compared without regard to ASCII letter case.
struct NoCaseLess {
  using is_transparent = void;
  AUTOMATION_API bool operator()(std::string_view a, std::string_view b) const noexcept;
};

// Whether `a` and `b` are the same text but for ASCII letter case: the equality NoCaseLess orders by.
AUTOMATION_API bool noCaseEqual(std::string_view a, std::string_view b) noexcept;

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

  // Lays `over` on top of this registry: its records replace these record by record, and the
  // values of a key it shares with this one replace theirs one by one.
  void overlay(const RegistryData& over);
};

enum class RegistryScope { user, system };

// The user's registry file as the environment gives it; throws Error(registryError) when
// neither AUTOMATION_REGISTRY nor XDG_CONFIG_HOME nor HOME says where it is.
AUTOMATION_API std::string registryPath();
// The machine-wide registry file: the path compiled in; for a process whose real and effective
// users are not root, $AUTOMATION_SYSTEM_REGISTRY when set (which a set-user-id process ignores;
// whatever it names must pass the same checks: root's file in root's folders).
AUTOMATION_API std::string systemRegistryPath();
AUTOMATION_API std::string registryPath(RegistryScope scope);

// The machine-wide registry with the user's laid over it; a missing file reads as empty.
// Throws Error, for a refused file too: a refusal never falls back to the other registry.
AUTOMATION_API RegistryData readRegistry();
// One registry file as it is now; nothing when it does not exist. Throws Error.
AUTOMATION_API std::optional<RegistryData> readRegistryFile(RegistryScope scope);

// Reads one registry file under its lock, lets `change` edit it, and replaces the file with
// the result (a temporary file renamed over it, beside the target when the path is a link);
// a change that changes nothing writes nothing. A corrupt registry is reported, never
// rewritten. Only the default folder of the user's registry (and the XDG configuration home)
// and the machine-wide folder are created when missing; only root updates the machine-wide
// file. Throws Error, or whatever `change` throws, in which case nothing is written.
AUTOMATION_API void updateRegistry(RegistryScope scope, const std::function<void(RegistryData&)>& change);
// The same on the registry that the current registration targets: the user's, or the
// machine-wide one while registerLibrary or unregisterLibrary runs for RegistryScope::system
// on this thread (the servers' own entry points call this form).
AUTOMATION_API void updateRegistry(const std::function<void(RegistryData&)>& change);

}  // namespace automation
