#include "forms/message_style.h"

#include <iterator>

#include "forms/error.h"

namespace forms {
namespace {

struct ButtonGroup {
  std::vector<std::int32_t> buttons;
  std::int32_t dismissed;
};

// By the low four bits of a style. Escape and closing answer No where Yes and No are the
// choice and Cancel where there is one; Abort is the way out of an Abort/Retry/Ignore box.
const ButtonGroup s_groups[] = {
    {{answer::ok}, answer::ok},
    {{answer::ok, answer::cancel}, answer::cancel},
    {{answer::abort, answer::retry, answer::ignore}, answer::abort},
    {{answer::yes, answer::no, answer::cancel}, answer::cancel},
    {{answer::yes, answer::no}, answer::no},
    {{answer::retry, answer::cancel}, answer::cancel},
};

constexpr std::int32_t buttonBits = 0x0F;
constexpr std::int32_t iconBits = 0x70;
constexpr std::int32_t defaultButtonBits = 0x300;

}  // namespace

MessageStyle messageStyle(std::int32_t style) {
  if (style < 0 || (style & ~(buttonBits | iconBits | defaultButtonBits)) != 0) {
    throw Error(ErrorKind::InvalidArgument, "style de boîte de message");
  }
  const auto group = static_cast<std::size_t>(style & buttonBits);
  if (group >= std::size(s_groups)) throw Error(ErrorKind::InvalidArgument, "boutons de boîte de message");

  MessageStyle parts;
  parts.buttons = s_groups[group].buttons;
  parts.dismissed = s_groups[group].dismissed;
  switch (style & iconBits) {
    case 0: parts.icon = MessageIcon::None; break;
    case style::critical: parts.icon = MessageIcon::Critical; break;
    case style::question: parts.icon = MessageIcon::Question; break;
    case style::exclamation: parts.icon = MessageIcon::Exclamation; break;
    case style::information: parts.icon = MessageIcon::Information; break;
    default: throw Error(ErrorKind::InvalidArgument, "icône de boîte de message");
  }
  parts.defaultButton = static_cast<std::size_t>((style & defaultButtonBits) >> 8);
  if (parts.defaultButton >= parts.buttons.size()) throw Error(ErrorKind::InvalidArgument, "bouton par défaut");
  return parts;
}

}  // namespace forms
