// A list box: rows of text, each with an item data number (0 until set). Rows are numbered from
// 0; a row out of range throws Error(InvalidPropertyIndex).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "forms/control.h"

class QListWidget;
class QListWidgetItem;

namespace forms {

class FORMS_API ListBox final : public Control {
public:
  // Appends a row. Throws Error(InvalidArgument) for bytes that are not UTF-8.
  void AddItem(std::string_view text);
  std::int32_t ListCount() const;
  std::string List(std::int32_t row) const;
  std::int32_t ItemData(std::int32_t row) const;
  void setItemData(std::int32_t row, std::int32_t data);
  void Clear();

private:
  friend class Document;
  ListBox(Document& document, std::string name);
  QListWidget& list() const;
  QListWidgetItem& item(std::int32_t row) const;
};

}  // namespace forms
