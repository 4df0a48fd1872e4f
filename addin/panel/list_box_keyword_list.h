// A keyword table read through one of the panel's hidden list boxes, row count, text and item
// data asked of the list box each time, so that the re-indentation follows what the list box
// holds. The list box's refusals reach the run as the platform numbers them.
#pragma once

#include <span>
#include <string>

#include "forms/list_box.h"
#include "tamrin/keyword_list.h"
#include "tamrin/keyword_tables.h"

namespace ardemix {

class ListBoxKeywordList final : public tamrin::KeywordList {
public:
  explicit ListBoxKeywordList(forms::ListBox& list) : list_(list) {}

  std::int32_t listCount() override;
  std::string_view list(std::int32_t row) override;
  std::int32_t itemData(std::int32_t row) override;

private:
  forms::ListBox& list_;
  std::string text_;  // the row that list() answered last
};

// Fills `list` with `rows`, in their order, each with its item data.
void fillKeywordList(forms::ListBox& list, std::span<const tamrin::KeywordRow> rows);

}  // namespace ardemix
