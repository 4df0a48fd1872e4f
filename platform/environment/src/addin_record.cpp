#include "environment/addin_record.h"

#include <variant>

namespace environment {

namespace {

// The closing backslash matters: without it, a neighbouring key whose name merely begins with the
// subkey's name would pass as a record.
std::string recordsPrefix() { return std::string(addInRoot) + "\\" + std::string(addInSubKey) + "\\"; }

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && automation::noCaseEqual(text.substr(0, prefix.size()), prefix);
}

std::string text(const automation::KeyValues& values, std::string_view name) {
  for (const auto& [valueName, value] : values)
    if (automation::noCaseEqual(valueName, name))
      if (const auto* s = std::get_if<std::string>(&value)) return *s;
  return {};
}

std::uint32_t number(const automation::KeyValues& values, std::string_view name) {
  for (const auto& [valueName, value] : values)
    if (automation::noCaseEqual(valueName, name))
      if (const auto* n = std::get_if<std::uint32_t>(&value)) return *n;
  return 0;
}

}  // namespace

std::string addInKey(std::string_view progId) { return recordsPrefix() + std::string(progId); }

void writeAddInRecord(automation::RegistryData& data, const AddInRecord& record) {
  // The ProgID is stored in the key alone, so a record written under a changed ProgID is a second
  // record and the old one stays until removed.
  const std::string key = addInKey(record.progId);
  data.setValue(key, std::string(addin_value::displayName), record.displayName);
  data.setValue(key, std::string(addin_value::description), record.description);
  data.setValue(key, std::string(addin_value::loadBehaviour), record.loadBehaviour);
  data.setValue(key, std::string(addin_value::commandLineSafe), record.commandLineSafe ? 1u : 0u);
}

// Erases this one key. Keys beneath it stay, but reading skips them.
void removeAddInRecord(automation::RegistryData& data, std::string_view progId) { data.keys.erase(addInKey(progId)); }

std::vector<AddInRecord> readAddInRecords(const automation::RegistryData& data) {
  const std::string prefix = recordsPrefix();
  std::vector<AddInRecord> records;
  // Keys sort without regard to letter case, so the records lie together from the prefix on.
  for (auto it = data.keys.lower_bound(prefix); it != data.keys.end() && startsWithNoCase(it->first, prefix); ++it) {
    // What follows the prefix: "A.B" is a record, whereas "A.B\C" lies beneath one. The view
    // points into the key and is copied when the record is made.
    const std::string_view progId = std::string_view(it->first).substr(prefix.size());
    // A key beneath a record's is no record of its own.
    if (progId.empty() || progId.find('\\') != std::string_view::npos) continue;
    const automation::KeyValues& values = it->second;
    records.push_back(AddInRecord{std::string(progId), text(values, addin_value::displayName),
                                  text(values, addin_value::description), number(values, addin_value::loadBehaviour),
                                  number(values, addin_value::commandLineSafe) != 0});
  }
  return records;
}

}  // namespace environment
