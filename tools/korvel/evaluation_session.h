// One run of the korvel command: texts answered in order on one backend, so variables and
// functions persist from one text to the next.
#pragma once

#include <string>
#include <string_view>

#include "backend.h"
#include "output.h"
#include "standard_input.h"

namespace korvel::cli {

class EvaluationSession {
public:
  EvaluationSession(Backend& backend, Output& output);

  void answer(const std::string& text);
  // One text per line, a trailing carriage return dropped; each line is answered as soon as it
  // is read. A read that fails throws StreamError, and the line it cut is not answered.
  void answerLines(StandardInput& in);

  bool anyFailed() const noexcept { return anyFailed_; }

private:
  void answerLine(std::string_view line);

  Backend& backend_;
  Output& output_;
  bool anyFailed_ = false;
};

}  // namespace korvel::cli
