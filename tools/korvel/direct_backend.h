// The korvel command's default backend: one Expression reached through Korvel's C++ API.
#pragma once

#include <vector>

#include "backend.h"
#include "korvel/expression.h"

namespace korvel::cli {

class DirectBackend final : public Backend {
public:
  DirectBackend();
  DirectBackend(const DirectBackend&) = delete;
  DirectBackend& operator=(const DirectBackend&) = delete;

  Outcome evaluate(const std::string& text) override;

private:
  std::vector<Report> reports_;  // the reports of the evaluation under way
  korvel::Expression expression_;
};

}  // namespace korvel::cli
