/*
 * Passes questions and beeps to the forms services; messageBox takes the text before the title,
 * and any reply other than yes counts as No.
 */
#include "forms_prompt.h"

#include "forms/services.h"

namespace ardemix {

tamrin::Answer FormsPrompt::ask(std::string_view title, std::string_view text, std::int32_t style) {
  return forms::services().messageBox(text, style, title) == forms::answer::yes ? tamrin::Answer::Yes
                                                                                : tamrin::Answer::No;
}

void FormsPrompt::beep() { forms::services().beep(); }

}  // namespace ardemix
