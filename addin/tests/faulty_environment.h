// Test doubles that record every call made to them, in one shared log, and refuse the calls
// named in advance: once, or every time.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tamrin/memory_keyword_list.h"
#include "tamrin/memory_line_source.h"

namespace tamrin::testing {

// Calls are logged as "line(3)", "replaceLine(3,<text>)", "LSTaddTAB.list(5)", and so on; a
// refused call is logged too, with the name it is refused under (without the text).
class CallLog {
public:
  void failOnce(const std::string& call) { refusals_[call] = 1; }
  void failAlways(const std::string& call) { refusals_[call] = -1; }

  // Logs the call and throws Failure(1004, "Opération refusée") if it is to be refused.
  void enter(const std::string& call, const std::string& logged);
  const std::vector<std::string>& calls() const { return calls_; }

private:
  std::map<std::string, int> refusals_;
  std::vector<std::string> calls_;
};

class FaultyLineSource final : public LineSource {
public:
  FaultyLineSource(CallLog& log, std::vector<std::string> lines, Selection selection = {1, 1, 1})
      : log_(log), lines_(std::move(lines), selection) {}

  const std::vector<std::string>& lines() const { return lines_.lines(); }

  bool hasActiveCodePane() override;
  Selection selection() override;
  std::int32_t countOfLines() override;
  std::string_view line(std::int32_t i) override;
  void replaceLine(std::int32_t i, std::string_view text) override;

private:
  CallLog& log_;
  MemoryLineSource lines_;
};

class FaultyKeywordList final : public KeywordList {
public:
  FaultyKeywordList(CallLog& log, std::string name, std::span<const KeywordRow> rows)
      : log_(log), name_(std::move(name)), rows_(rows) {}

  std::int32_t listCount() override;
  std::string_view list(std::int32_t row) override;
  std::int32_t itemData(std::int32_t row) override;

private:
  CallLog& log_;
  std::string name_;
  MemoryKeywordList rows_;
};

}  // namespace tamrin::testing
