/*
 * Records each question, then gives the prepared answers in order, and No once they run out.
 */
#include "tamrin/memory_prompt.h"

namespace tamrin {

Answer MemoryPrompt::ask(std::string_view title, std::string_view text, std::int32_t style) {
  questions_.push_back({std::string(title), std::string(text), style});
  if (answers_.empty()) return Answer::No;
  const Answer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace tamrin
