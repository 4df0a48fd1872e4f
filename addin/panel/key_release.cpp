#include "key_release.h"

namespace ardemix {

bool isDefinitionText(std::string_view text) noexcept {
  const std::size_t open = text.find('(');
  const std::size_t equals = text.find('=');
  return open != std::string_view::npos && equals != std::string_view::npos && open < equals;
}

std::string joinedText(std::string_view zone, char sign, std::string_view coefficient) {
  std::string text;
  text.reserve(zone.size() + 1 + coefficient.size());
  text.append(zone);
  text.push_back(sign);
  text.append(coefficient);
  return text;
}

std::optional<KeyReleasePlan> planKeyRelease(Zone zone, std::int32_t keyCode, std::string_view zoneText,
                                             std::string_view coefficient, const ZoneMemory& memory) {
  const bool enter = keyCode == kEnterKey;
  const bool changed = zoneText != memory.text || (zone == Zone::TXTtwips && coefficient != memory.coefficient);
  if (!enter && !changed) return std::nullopt;
  // Enter in the left zone shows the value undivided; in the right zone the conversion is made
  // whatever the key, except for a definition, which Enter stores as typed.
  if (enter && (zone == Zone::TXTtwips || isDefinitionText(zoneText)))
    return KeyReleasePlan{std::string(zoneText), false};
  std::string joined = joinedText(zoneText, zone == Zone::TXTtwips ? '/' : '*', coefficient);
  if (!enter && isDefinitionText(joined)) return std::nullopt;
  return KeyReleasePlan{std::move(joined), true};
}

}  // namespace ardemix
