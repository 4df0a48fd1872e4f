#include "history.h"

#include "regional/number_text.h"

namespace ardemix {

std::string historyLine(std::string_view evaluated, double value) {
  std::string line(evaluated);
  line += " = ";
  line += regional::doubleText(value);
  return line;
}

bool History::add(HistoryEntry entry) {
  const bool full = entries_.size() == kCapacity;
  if (full) entries_.pop_front();
  entries_.push_back(std::move(entry));
  return full;
}

}  // namespace ardemix
