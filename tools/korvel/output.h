// How the korvel command writes one answer: the text it was given and what evaluating it gave.
// Every form of output lives behind this, so the backends stay free of formatting.
#pragma once

#include <string>

#include "backend.h"

namespace korvel::cli {

class Output {
public:
  virtual ~Output() = default;
  // Writes the whole answer at once, so a reader of a pipe sees it at once; throws StreamError
  // when a stream refuses it.
  virtual void write(const std::string& text, const Outcome& outcome) = 0;
};

}  // namespace korvel::cli
