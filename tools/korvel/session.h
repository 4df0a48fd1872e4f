// One run of the korvel command: texts answered in order on one backend, so variables and
// functions persist from one text to the next.
#pragma once

#include <istream>
#include <string>

#include "backend.h"
#include "output.h"

namespace korvel::cli {

class Session {
public:
  Session(Backend& backend, Output& output);

  void answer(const std::string& text);
  // One text per line, a trailing carriage return dropped; each line is answered as it is read.
  void answerLines(std::istream& in);

  bool anyFailed() const noexcept { return anyFailed_; }

private:
  Backend& backend_;
  Output& output_;
  bool anyFailed_ = false;
};

}  // namespace korvel::cli
