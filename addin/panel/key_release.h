// What a key release in one of the panel's zones evaluates, and whether the coefficient box is
// shown afterwards. A release that changes nothing evaluates nothing: an arrow, Shift, the Tab
// that arrives or the Ctrl+C that copies would otherwise write over the other zone's text (the
// user's expression among them) and assign an assignment again. A definition typed into a zone
// is left alone until Enter: evaluated on every key, with the coefficient joined to it, it would
// be stored with a wrong body for good.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ardemix {

inline constexpr std::int32_t kEnterKey = 13;

// TXTtwips converts by dividing, TXTpixel by multiplying.
enum class Zone : std::uint8_t { TXTtwips, TXTpixel };

struct KeyReleasePlan {
  std::string text;    // the Expression property to set before Evaluer
  bool label1Visible;  // Label1 after the evaluation
};

// What a zone remembers of the panel's last evaluation from it or write into it: its text as it
// stood then and, for the left zone, the coefficient it last divided by.
struct ZoneMemory {
  std::string text;
  std::string coefficient;
};

// The first "(" stands before the first "=", both present: the text is what the evaluator
// takes for a definition.
bool isDefinitionText(std::string_view text) noexcept;

// The zone's text, the sign and the coefficient, joined with nothing between and no
// parentheses, so that Korvel's precedence decides (8-2/15, 1+2*15).
std::string joinedText(std::string_view zone, char sign, std::string_view coefficient);

// Nothing when the release must set and evaluate nothing. Enter evaluates in either zone; any
// other key evaluates when the zone's text differs from what `memory` holds, or, in the left
// zone, when the coefficient differs from the one it last divided by; and then not a definition
// with the coefficient joined.
std::optional<KeyReleasePlan> planKeyRelease(Zone zone, std::int32_t keyCode, std::string_view zoneText,
                                             std::string_view coefficient, const ZoneMemory& memory);

}  // namespace ardemix
