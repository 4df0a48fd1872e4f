// The --json answer: one JSON object per text on one line, with the text, the result, its
// regional number text, the stored text, the reports with their kinds, and the failure.
#pragma once

#include <ostream>

#include "output.h"

namespace korvel::cli {

class JsonOutput final : public Output {
public:
  explicit JsonOutput(std::ostream& out);

  void write(const std::string& text, const Outcome& outcome) override;

private:
  std::ostream& out_;
};

}  // namespace korvel::cli
