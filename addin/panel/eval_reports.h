// The EvalError reports of one evaluation, as the panel's report mark shows them: the first five
// kept, the rest only counted, so that a text that fails everywhere costs no more than one that
// fails five times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ardemix {

// The colour of a result that raised reports, 0xRRGGBB: a red that reads on light and dark
// palettes alike, the colour that editors give to a squiggle under a faulty line.
inline constexpr std::uint32_t kReportColor = 0xD93A2B;

struct EvalReport {
  std::string FonctionName;
  std::string errDesc;
  bool operator==(const EvalReport&) const = default;
};

class EvalReports {
public:
  static constexpr std::size_t kShown = 5;

  void clear() noexcept {
    shown_.clear();
    count_ = 0;
  }
  void add(std::string_view FonctionName, std::string_view errDesc);

  bool empty() const noexcept { return count_ == 0; }
  std::size_t count() const noexcept { return count_; }
  const std::vector<EvalReport>& shown() const noexcept { return shown_; }

  // One line "FonctionName : errDesc" per kept report, then a line "…" when some were dropped.
  std::string toolTip() const;

private:
  std::vector<EvalReport> shown_;
  std::size_t count_ = 0;
};

}  // namespace ardemix
