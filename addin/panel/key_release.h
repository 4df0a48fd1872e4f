// What a key release in one of the panel's zones evaluates, and whether the coefficient box is
// shown afterwards. A definition typed into a zone is left alone until Enter: evaluated on every
// key, with the coefficient joined to it, it would be stored with a wrong body for good.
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

// The first "(" stands before the first "=", both present: the text is what the evaluator
// takes for a definition.
bool isDefinitionText(std::string_view text) noexcept;

// The zone's text, the sign and the coefficient, joined with nothing between and no
// parentheses, so that Korvel's precedence decides (8-2/15, 1+2*15).
std::string joinedText(std::string_view zone, char sign, std::string_view coefficient);

// Nothing when the release must set and evaluate nothing: a definition with the coefficient
// joined, on any key but Enter.
std::optional<KeyReleasePlan> planKeyRelease(Zone zone, std::int32_t keyCode, std::string_view zoneText,
                                             std::string_view coefficient);

}  // namespace ardemix
