// The --json answer: one JSON object per text on one line, with the text, the result, its
// regional number text, the stored text, the reports with their kinds, and the failure.
#pragma once

#include "output.h"
#include "output_stream.h"

namespace korvel::cli {

class JsonOutput final : public Output {
public:
  explicit JsonOutput(OutputStream& out);

  void write(const std::string& text, const Outcome& outcome) override;

private:
  OutputStream& out_;
};

}  // namespace korvel::cli
