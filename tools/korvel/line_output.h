// The default answer: the value as a regional number text on one line (an empty line when
// Evaluer failed), then one line per report, then the failure's description.
#pragma once

#include <string>

#include "output.h"
#include "output_stream.h"

namespace korvel::cli {

class LineOutput final : public Output {
public:
  // Values go to `values`; reports and failures go to `notes`, each line after `notePrefix`.
  LineOutput(OutputStream& values, OutputStream& notes, std::string notePrefix = {});

  void write(const std::string& text, const Outcome& outcome) override;

private:
  OutputStream& values_;
  OutputStream& notes_;
  std::string notePrefix_;
};

}  // namespace korvel::cli
