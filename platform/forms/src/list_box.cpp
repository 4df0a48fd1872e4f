/*
 * The rows live in the QListWidget itself, each with its number stored in the item under
 * Qt::UserRole, so that clearing the list drops both together. Access by row goes through item(),
 * which turns a bad row into an error.
 */
#include "forms/list_box.h"

#include <QListWidget>
#include <string>

#include "forms/document.h"
#include "forms/error.h"
#include "qt_text.h"

namespace forms {

ListBox::ListBox(Document& document, std::string name)
    : Control(document, std::move(name), new QListWidget(document.rootWidget())) {}

QListWidget& ListBox::list() const { return static_cast<QListWidget&>(live()); }

QListWidgetItem& ListBox::item(std::int32_t row) const {
  // Valid rows run from 0 to ListCount() - 1. Qt answers null past the end.
  QListWidgetItem* found = row >= 0 ? list().item(row) : nullptr;
  if (!found) throw Error(ErrorKind::InvalidPropertyIndex, "ligne " + std::to_string(row));
  return *found;
}

void ListBox::AddItem(std::string_view text) {
  // Text that is not UTF-8 throws here, before the list changes.
  auto* row = new QListWidgetItem(detail::qtText(text));
  row->setData(Qt::UserRole, 0);
  // The list owns the row from here on.
  list().addItem(row);
}

std::int32_t ListBox::ListCount() const { return static_cast<std::int32_t>(list().count()); }
std::string ListBox::List(std::int32_t row) const { return detail::utf8(item(row).text()); }
std::int32_t ListBox::ItemData(std::int32_t row) const { return item(row).data(Qt::UserRole).toInt(); }
void ListBox::setItemData(std::int32_t row, std::int32_t data) { item(row).setData(Qt::UserRole, data); }
void ListBox::Clear() { list().clear(); }

}  // namespace forms
