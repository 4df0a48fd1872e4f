/*
 * Presents a QListWidget as a list box whose rows carry their number and colour as item data.
 * Mouse clicks and the choosing keys meet in the widget's click(), which runs the owner's handler.
 * Methods that take a row look it up through item(), so a bad row throws before anything changes.
 */
#include "forms/list_box.h"

#include <QKeyEvent>
#include <QListWidget>
#include <string>

#include "forms/color.h"
#include "forms/document.h"
#include "forms/error.h"
#include "handlers.h"
#include "qt_text.h"

namespace forms::detail {

// Can outlive its ListBox when deletion is deferred during a handler, so the owner pointer is
// cleared through release() and tested before each use.
class ListBoxWidget final : public QListWidget {
public:
  ListBoxWidget(QWidget* parent, ListBox* owner) : QListWidget(parent), owner_(owner) {
    connect(this, &QListWidget::itemClicked, this, [this] { click(); });
  }
  void release() noexcept { owner_ = nullptr; }

protected:
  void keyPressEvent(QKeyEvent* event) override {
    const int key = event->key();
    // Without a current row these keys go to the base class like the others.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentItem()) {
      event->accept();
      click();
      return;
    }
    QListWidget::keyPressEvent(event);
  }

private:
  void click() {
    // The handler may destroy the owner, so nothing may use owner_ after this call.
    if (owner_ && owner_->listening()) runHandler(owner_->click_);
  }

  ListBox* owner_;
};

}  // namespace forms::detail

namespace forms {

namespace {
// Holds the colour number as it was set; Qt::UserRole itself is taken by the item data.
constexpr int kForeColorRole = Qt::UserRole + 1;
}

// The base class is not built yet when the widget receives this, so the widget may only store the
// pointer.
ListBox::ListBox(Document& document, std::string name)
    : Control(document, std::move(name), new detail::ListBoxWidget(document.rootWidget(), this)) {}

ListBox::~ListBox() {
  // Tests widget() first, since list() throws when the widget is gone and a destructor must not.
  if (widget()) static_cast<detail::ListBoxWidget&>(list()).release();
}

QListWidget& ListBox::list() const { return static_cast<QListWidget&>(live()); }

QListWidgetItem& ListBox::item(std::int32_t row) const {
  QListWidgetItem* found = row >= 0 ? list().item(row) : nullptr;
  if (!found) throw Error(ErrorKind::InvalidPropertyIndex, "ligne " + std::to_string(row));
  return *found;
}

void ListBox::AddItem(std::string_view text) {
  auto* row = new QListWidgetItem(detail::qtText(text));
  row->setData(Qt::UserRole, 0);
  list().addItem(row);
}

// Deleting a QListWidgetItem also takes it out of its list.
void ListBox::RemoveItem(std::int32_t row) { delete &item(row); }

std::int32_t ListBox::ListCount() const { return static_cast<std::int32_t>(list().count()); }
std::string ListBox::List(std::int32_t row) const { return detail::utf8(item(row).text()); }
std::int32_t ListBox::ItemData(std::int32_t row) const { return item(row).data(Qt::UserRole).toInt(); }
void ListBox::setItemData(std::int32_t row, std::int32_t data) { item(row).setData(Qt::UserRole, data); }

std::uint32_t ListBox::ItemForeColor(std::int32_t row) const {
  const QVariant color = item(row).data(kForeColorRole);
  // A row without its own colour follows later changes of the list's ForeColor.
  return color.isValid() ? color.toUInt() : ForeColor();
}

void ListBox::setItemForeColor(std::int32_t row, std::uint32_t color) {
  QListWidgetItem& changed = item(row);
  if (!color::isValid(color)) throw Error(ErrorKind::InvalidPropertyValue, "ForeColor");
  // A system colour clears both roles, so the row is drawn and reported in the list's own colour
  // again.
  if (color::isSystem(color)) {
    changed.setData(Qt::ForegroundRole, QVariant());
    changed.setData(kForeColorRole, QVariant());
    return;
  }
  changed.setForeground(QColor::fromRgb(static_cast<QRgb>(color)));
  changed.setData(kForeColorRole, color);
}

void ListBox::Clear() { list().clear(); }

std::int32_t ListBox::ListIndex() const { return static_cast<std::int32_t>(list().currentRow()); }

std::int32_t ListBox::TopIndex() const {
  const QListWidget& l = list();
  const QListWidgetItem* top = l.itemAt(l.viewport()->rect().topLeft());
  // No item lies at the top left corner when the list is empty, which gives 0.
  return top ? static_cast<std::int32_t>(l.row(top)) : 0;
}

// With ten rows and room for four, asking for row 8 stops at row 6, which TopIndex then answers.
void ListBox::setTopIndex(std::int32_t row) { list().scrollToItem(&item(row), QAbstractItemView::PositionAtTop); }

}  // namespace forms
