// The records of the registries as regserver --list shows them: one row per class (with its
// programmatic identifiers and type library), per type library or programmatic identifier that
// no class row of the same registry covers, and per key; for people, or as JSON for scripts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "automation/registry.h"

namespace regserver {

struct ListedRegistry {
  automation::RegistryScope scope;
  std::string path;
  std::optional<automation::RegistryData> data;  // nothing when the file does not exist
};

std::string listText(const std::vector<ListedRegistry>& registries);
std::string listJson(const std::vector<ListedRegistry>& registries);

}  // namespace regserver
