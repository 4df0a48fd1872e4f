/*
 * Wraps a line source and a keyword list so that their calls are logged and can be made to fail on
 * demand. Each wrapper passes through CallLog::enter() before it forwards, so a refused call
 * throws without reaching the wrapped object.
 */
#include "faulty_environment.h"

#include "tamrin/failure.h"

namespace tamrin::testing {

static std::string numbered(std::string_view name, std::int32_t n) {
  return std::string(name) + "(" + std::to_string(n) + ")";
}

// `call` is the key for refusals, `logged` the text recorded. A count of 2 refuses two calls and
// lets the third through; a negative count is never used up and refuses them all.
void CallLog::enter(const std::string& call, const std::string& logged) {
  calls_.push_back(logged);
  const auto refusal = refusals_.find(call);
  if (refusal == refusals_.end() || refusal->second == 0) return;
  if (refusal->second > 0) --refusal->second;
  // Replaces the entry just added, so a refused call still leaves exactly one.
  calls_.back() = call + " refused";
  throw Failure(1004, "Opération refusée");
}

bool FaultyLineSource::hasActiveCodePane() {
  log_.enter("hasActiveCodePane", "hasActiveCodePane");
  return lines_.hasActiveCodePane();
}

Selection FaultyLineSource::selection() {
  log_.enter("selection", "selection");
  return lines_.selection();
}

std::int32_t FaultyLineSource::countOfLines() {
  log_.enter("countOfLines", "countOfLines");
  return lines_.countOfLines();
}

std::string_view FaultyLineSource::line(std::int32_t i) {
  log_.enter(numbered("line", i), numbered("line", i));
  return lines_.line(i);
}

void FaultyLineSource::replaceLine(std::int32_t i, std::string_view text) {
  const std::string call = numbered("replaceLine", i);
  // The key omits the text, so a refusal needs only the line number. The log puts it inside the
  // parenthesis: "replaceLine(4)" with "x" becomes "replaceLine(4,x)".
  log_.enter(call, call.substr(0, call.size() - 1) + "," + std::string(text) + ")");
  lines_.replaceLine(i, text);
}

// The name_ prefix lets lists with different names be refused and logged separately.
std::int32_t FaultyKeywordList::listCount() {
  log_.enter(name_ + ".listCount", name_ + ".listCount");
  return rows_.listCount();
}

std::string_view FaultyKeywordList::list(std::int32_t row) {
  const std::string call = numbered(name_ + ".list", row);
  log_.enter(call, call);
  return rows_.list(row);
}

std::int32_t FaultyKeywordList::itemData(std::int32_t row) {
  const std::string call = numbered(name_ + ".itemData", row);
  log_.enter(call, call);
  return rows_.itemData(row);
}

}  // namespace tamrin::testing
