/*
 * Keeps keyword rows in memory as copies that own their text, so the caller's rows may go once the
 * list is built.
 */
#include "tamrin/memory_keyword_list.h"

#include <algorithm>
#include <limits>

#include "tamrin/failure.h"

namespace tamrin {

// The number a list box gives to a row index outside its rows.
static constexpr std::int32_t kRowOutOfRange = 381;

static std::vector<MemoryKeywordList::Row> copied(std::span<const KeywordRow> rows) {
  std::vector<MemoryKeywordList::Row> copy;
  copy.reserve(rows.size());
  for (const KeywordRow& row : rows) copy.push_back({std::string(row.text), row.itemData});
  return copy;
}

MemoryKeywordList::MemoryKeywordList(std::span<const KeywordRow> rows) : MemoryKeywordList(copied(rows)) {}

// The count is taken from rows_ after the move, so rows_ must be declared before count_; it stops
// at 2147483647 instead of wrapping.
MemoryKeywordList::MemoryKeywordList(std::vector<Row> rows)
    : rows_(std::move(rows)),
      count_(static_cast<std::int32_t>(std::min<std::size_t>(rows_.size(), std::numeric_limits<std::int32_t>::max()))) {
}

void MemoryKeywordList::rowOutOfRange() { throw Failure(kRowOutOfRange, "Indice de ligne hors de la liste"); }

}  // namespace tamrin
