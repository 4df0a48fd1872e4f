// The panel's history: the evaluations confirmed with Enter, newest last, each with the zone it
// came from, what that zone held and what was evaluated, so that choosing it evaluates it again
// as its Enter did. The list box Historique shows each as its line: the evaluated text and its
// value in the regional form, "(100+50)*2 = 300", "20*15 = 300".
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "key_release.h"

namespace ardemix {

struct HistoryEntry {
  Zone zone;
  std::string zoneText;  // put back into the zone when the entry is chosen
  KeyReleasePlan plan;   // what the Enter evaluated
  std::string line;      // as the list shows it
  bool reported;         // the evaluation raised EvalError reports
};

// "text = value", the value in the regional number text form.
std::string historyLine(std::string_view evaluated, double value);

class History {
public:
  static constexpr std::size_t kCapacity = 200;

  // Appends `entry`; answers whether the oldest entry was dropped to make room for it.
  bool add(HistoryEntry entry);
  std::size_t size() const noexcept { return entries_.size(); }
  // Throws std::out_of_range beyond the last entry.
  const HistoryEntry& at(std::size_t row) const { return entries_.at(row); }

private:
  std::deque<HistoryEntry> entries_;
};

}  // namespace ardemix
