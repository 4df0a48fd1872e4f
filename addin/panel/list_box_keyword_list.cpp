/*
 * Presents a list box as a keyword list, rethrowing its errors as the Failure that the run
 * catches, and fills a box from a table.
 */
#include "list_box_keyword_list.h"

#include "forms/error.h"
#include "tamrin/failure.h"

namespace ardemix {
namespace {
template <class Read>
auto asFailure(Read&& read) {
  try {
    return read();
  } catch (const forms::Error& e) {
    throw tamrin::Failure(e.number(), e.what());
  }
}
}  // namespace

std::int32_t ListBoxKeywordList::listCount() {
  return asFailure([&] { return list_.ListCount(); });
}

std::string_view ListBoxKeywordList::list(std::int32_t row) {
  // Held in a member so that the returned view outlives this call.
  text_ = asFailure([&] { return list_.List(row); });
  return text_;
}

std::int32_t ListBoxKeywordList::itemData(std::int32_t row) {
  return asFailure([&] { return list_.ItemData(row); });
}

void fillKeywordList(forms::ListBox& list, std::span<const tamrin::KeywordRow> rows) {
  for (const tamrin::KeywordRow& row : rows) {
    list.AddItem(row.text);
    // Item data goes to the last row, taken as the one just added.
    list.setItemData(list.ListCount() - 1, row.itemData);
  }
}

}  // namespace ardemix
