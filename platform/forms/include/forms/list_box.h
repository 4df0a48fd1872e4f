// A list box: rows of text, each with an item data number (0 until set). Rows are numbered from
// 0; a row out of range throws Error(InvalidPropertyIndex).
//
// Events:
// - Click when the user chooses a row: a click on it, or Enter or Space on the current row.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "forms/control.h"

class QListWidget;
class QListWidgetItem;

namespace forms {

namespace detail {
class ListBoxWidget;
}

class FORMS_API ListBox final : public Control {
public:
  ~ListBox() override;

  // Appends a row. Throws Error(InvalidArgument) for bytes that are not UTF-8.
  void AddItem(std::string_view text);
  // Removes a row; the rows after it move up by one.
  void RemoveItem(std::int32_t row);
  std::int32_t ListCount() const;
  std::string List(std::int32_t row) const;
  std::int32_t ItemData(std::int32_t row) const;
  void setItemData(std::int32_t row, std::int32_t data);
  // The colour of one row's text (forms/color.h), the list's ForeColor until set.
  std::uint32_t ItemForeColor(std::int32_t row) const;
  void setItemForeColor(std::int32_t row, std::uint32_t color);
  void Clear();
  // The current row, -1 when there is none.
  std::int32_t ListIndex() const;
  // The first row shown. Setting it scrolls the list so that the row is first, or as near the
  // top as the rows after it allow.
  std::int32_t TopIndex() const;
  void setTopIndex(std::int32_t row);

  void onClick(std::function<void()> handler) { click_ = std::move(handler); }

private:
  friend class Document;
  friend class detail::ListBoxWidget;
  ListBox(Document& document, std::string name);
  QListWidget& list() const;
  QListWidgetItem& item(std::int32_t row) const;

  std::function<void()> click_;
};

}  // namespace forms
