// An add-in's registration record: where its library's self-registration writes it in the
// automation registry, and under which names, so that the environment lists it. The names are
// this environment's convention; the environment reads the same ones.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "automation/registry.h"

namespace environment {

// Every add-in record lives in a key of its own beneath the root:
//   <addInRoot>\<addInSubKey>\<programmatic identifier of the add-in's class>
inline constexpr std::string_view addInRoot = R"(HKEY_CURRENT_USER\Software\Microsoft\Visual Basic\6.0)";
inline constexpr std::string_view addInSubKey = "Atelier\\Complements";

namespace addin_value {
inline constexpr std::string_view displayName = "DisplayName";            // string
inline constexpr std::string_view description = "Description";            // string
inline constexpr std::string_view loadBehaviour = "LoadBehaviour";        // number, see below
inline constexpr std::string_view commandLineSafe = "SafeOnCommandLine";  // number, 0 or 1
}  // namespace addin_value

// Bits of the load behaviour: none set, the user loads the add-in from the add-in manager.
inline constexpr std::uint32_t loadAtStartup = 1;

struct AddInRecord {
  std::string progId;
  std::string displayName;
  std::string description;
  std::uint32_t loadBehaviour = 0;
  bool commandLineSafe = false;

  friend bool operator==(const AddInRecord&, const AddInRecord&) = default;
};

// The key of the record of `progId`.
std::string addInKey(std::string_view progId);

// Writes (adds or replaces) the record into `data`, as a library's registration does inside its
// registry update; removes it again.
void writeAddInRecord(automation::RegistryData& data, const AddInRecord& record);
void removeAddInRecord(automation::RegistryData& data, std::string_view progId);

// The records under the root, in the order of their programmatic identifiers; a record whose
// values are missing or of the wrong type is read with the defaults above.
std::vector<AddInRecord> readAddInRecords(const automation::RegistryData& data);

}  // namespace environment
