// The re-indentation's prompt through the forms runtime: its modal message box and its beep.
#pragma once

#include "tamrin/prompt.h"

namespace ardemix {

class FormsPrompt final : public tamrin::Prompt {
public:
  tamrin::Answer ask(std::string_view title, std::string_view text, std::int32_t style) override;
  void beep() override;
};

}  // namespace ardemix
