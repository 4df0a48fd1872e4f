// The platform's message-box style numbers (buttons + icon + default button) and answers (the
// button pressed), and what a box answers when it is dismissed by Escape or by closing it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "forms/export.h"

namespace forms {

namespace style {
// Buttons.
inline constexpr std::int32_t okOnly = 0;
inline constexpr std::int32_t okCancel = 1;
inline constexpr std::int32_t abortRetryIgnore = 2;
inline constexpr std::int32_t yesNoCancel = 3;
inline constexpr std::int32_t yesNo = 4;
inline constexpr std::int32_t retryCancel = 5;
// Icons.
inline constexpr std::int32_t critical = 16;
inline constexpr std::int32_t question = 32;
inline constexpr std::int32_t exclamation = 48;
inline constexpr std::int32_t information = 64;
// The button that Enter presses: the first unless one of these says otherwise.
inline constexpr std::int32_t defaultButton2 = 256;
inline constexpr std::int32_t defaultButton3 = 512;
}  // namespace style

namespace answer {
inline constexpr std::int32_t ok = 1;
inline constexpr std::int32_t cancel = 2;
inline constexpr std::int32_t abort = 3;
inline constexpr std::int32_t retry = 4;
inline constexpr std::int32_t ignore = 5;
inline constexpr std::int32_t yes = 6;
inline constexpr std::int32_t no = 7;
}  // namespace answer

enum class MessageIcon : std::uint8_t { None, Critical, Question, Exclamation, Information };

struct MessageStyle {
  std::vector<std::int32_t> buttons;  // their answers, left to right
  MessageIcon icon = MessageIcon::None;
  std::size_t defaultButton = 0;        // index into buttons
  std::int32_t dismissed = answer::ok;  // the answer of Escape or closing
};

// The parts of `style`. Throws Error(InvalidArgument) for a button group, an icon or a default
// button that does not exist (a third default button of a box that has two, bits beyond these).
FORMS_API MessageStyle messageStyle(std::int32_t style);

}  // namespace forms
