// Feeds arbitrary bytes to the registry reader: it either refuses them with a registry error
// or accepts them, and what it accepts survives its own text form unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "automation/registry.h"
#include "automation/status.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  automation::RegistryData parsed;
  try {
    parsed = automation::RegistryData::parse(text, "fuzz");
  } catch (const automation::Error& e) {
    if (e.code() != automation::code::registryError) std::abort();
    return 0;
  }
  const std::string once = parsed.format();
  const std::string twice = automation::RegistryData::parse(once, "fuzz").format();
  if (once != twice) std::abort();
  return 0;
}
