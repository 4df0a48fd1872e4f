// A keyword list over rows held in memory, for the command and for tests.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "tamrin/keyword_list.h"
#include "tamrin/keyword_tables.h"

namespace tamrin {

class MemoryKeywordList final : public KeywordList {
public:
  struct Row {
    std::string text;
    std::int32_t itemData;
  };

  explicit MemoryKeywordList(std::span<const KeywordRow> rows);
  explicit MemoryKeywordList(std::vector<Row> rows);

  // Defined here, so that a run over this list can inline its reads.
  std::int32_t listCount() override { return count_; }
  std::string_view list(std::int32_t row) override { return at(row).text; }
  std::int32_t itemData(std::int32_t row) override { return at(row).itemData; }

private:
  [[noreturn]] static void rowOutOfRange();
  const Row& at(std::int32_t row) const {
    if (row < 0 || row >= count_) rowOutOfRange();
    return rows_[static_cast<std::size_t>(row)];
  }

  std::vector<Row> rows_;
  std::int32_t count_;  // the rows that a 32-bit row number reaches
};

}  // namespace tamrin
