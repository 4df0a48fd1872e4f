/*
 * Stores only the first kShown reports but counts each one, which is how toolTip knows whether to
 * end with the ellipsis.
 */
#include "eval_reports.h"

namespace ardemix {

void EvalReports::add(std::string_view FonctionName, std::string_view errDesc) {
  if (shown_.size() < kShown) shown_.push_back({std::string(FonctionName), std::string(errDesc)});
  ++count_;
}

std::string EvalReports::toolTip() const {
  std::string text;
  for (const EvalReport& report : shown_) {
    if (!text.empty()) text += '\n';
    text += report.FonctionName;
    text += " : ";
    text += report.errDesc;
  }
  // With seven reports, 7 > 5 adds it.
  if (count_ > shown_.size()) text += "\n\u2026";
  return text;
}

}  // namespace ardemix
