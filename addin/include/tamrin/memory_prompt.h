// A prompt that answers from a list given in advance (No once the list runs out), keeps every
// question it was asked and counts the beeps. With no answers it never lets a failed run go on.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "tamrin/prompt.h"

namespace tamrin {

class MemoryPrompt final : public Prompt {
public:
  struct Question {
    std::string title;
    std::string text;
    std::int32_t style;
  };

  explicit MemoryPrompt(std::deque<Answer> answers = {}) : answers_(std::move(answers)) {}

  const std::vector<Question>& questions() const { return questions_; }
  int beeps() const { return beeps_; }

  Answer ask(std::string_view title, std::string_view text, std::int32_t style) override;
  void beep() override { ++beeps_; }

private:
  std::deque<Answer> answers_;
  std::vector<Question> questions_;
  int beeps_ = 0;
};

}  // namespace tamrin
