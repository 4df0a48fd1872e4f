// The sign that the last evaluation raised EvalError reports: the zone that shows its result
// writes it in red, with a thin red line along its bottom and the reports as its tool tip. At
// most one zone carries it; values, focus and everything else stay as they are.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

#include "eval_reports.h"
#include "forms/text_box.h"

namespace ardemix {

class ReportMark {
public:
  // The object name of the line, by which tests and assistive technologies find it.
  static constexpr const char* kObjectName = "reportMark";

  ReportMark(forms::TextBox& first, forms::TextBox& second);

  // After an evaluation whose result `zone` now shows: the mark goes there with `reports`, or
  // goes away when there are none.
  void update(forms::TextBox& zone, const EvalReports& reports);
  // The zone that carries the mark, or null.
  forms::TextBox* zone() const noexcept { return marked_; }

private:
  struct Zone {
    forms::TextBox* box;
    QPointer<QWidget> line;
  };
  Zone& zoneOf(const forms::TextBox& box);
  void clear();

  std::array<Zone, 2> zones_;
  forms::TextBox* marked_ = nullptr;
  std::string savedToolTip_;      // the marked zone's own tool tip, given back when the mark goes
  std::uint32_t savedForeColor_;  // and its own colour
};

}  // namespace ardemix
