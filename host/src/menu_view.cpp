/*
 * Mirrors the model's tree of controls as Qt menus and actions. The constructor walks the tree
 * from the menu bar, and the three control notifications then add, remove or refresh single
 * entries. actions_ finds the entry of a control and menus_ the QMenu of a popup, while each entry
 * carries its control's id as data for the way back. A chosen entry goes through choose to the
 * model's click, and a failure is shown to the user.
 */
#include "menu_view.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

#include <algorithm>

#include "application.h"
#include "failure_texts.h"

namespace atelier {
namespace {

QIcon iconOf(const forms::Picture* face) {
  if (!face || face->empty()) return {};
  QImage image(face->width, face->height, QImage::Format_ARGB32);
  for (int y = 0; y < face->height; ++y) {
    // Pixels lie row after row without gaps, one 32-bit value each: in a picture 16 wide, row 2
    // starts at index 32. The cast makes the product wider than int, so a large picture does not
    // overflow it.
    std::copy_n(face->pixels.begin() + static_cast<std::ptrdiff_t>(y) * face->width, face->width,
                reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
  }
  return QIcon(QPixmap::fromImage(image));
}

// An action that was given no data, such as one added to a menu by other code, gives 0.
environment::ControlId controlOf(const QAction& action) { return action.data().value<quint64>(); }

// "&" before any character but a blank marks the access key; "&&" is one "&".
bool marksKey(const QString& text, qsizetype i) {
  // An "&" at the very end marks nothing; the length is tested before the next character is read.
  return text[i] == QLatin1Char('&') && i + 1 < text.size() && !text[i + 1].isSpace();
}

}  // namespace

// Qt would take a lone "&" as a key mark, so one before a blank or at the end is doubled: "R & &D"
// becomes "R && &D".
QString menuText(std::string_view caption) {
  const QString text = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
  QString shown;
  shown.reserve(text.size() + 2);
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) {
      shown += text[i];
    } else if (marksKey(text, i)) {
      shown += text[i];
      // The marked character is taken along with its "&", so the second half of "&&" is not looked
      // at as a mark of its own.
      shown += text[++i];
    } else {
      shown += QLatin1String("&&");
    }
  }
  return shown;
}

// Drops the marks for messages and accessible names: "&Ouvrir" gives "Ouvrir", "A && B" gives "A &
// B", and "A & B" stays as it is.
QString plainCaption(std::string_view caption) {
  const QString text = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
  QString plain;
  plain.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (marksKey(text, i)) ++i;
    plain += text[i];
  }
  return plain;
}

MenuView::MenuView(environment::Environment& environment, QMenuBar& bar)
    : QObject(&bar), environment_(environment), bar_(bar) {
  for (const environment::ControlId menu : environment_.controls(environment_.menuBar())) {
    addEntry(bar_, environment_.menuBar(), menu);
  }
}

QAction* MenuView::action(environment::ControlId control) const {
  const auto found = actions_.find(control);
  return found == actions_.end() ? nullptr : found->second;
}

void MenuView::controlAdded(environment::ControlId parent, environment::ControlId control) {
  if (QWidget* container = containerOf(parent)) addEntry(*container, parent, control);
}

bool MenuView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved) {
    // The entry is enabled when the menu holds at least one action. The event is then passed on,
    // since the menu must still handle it itself.
    if (auto* menu = qobject_cast<QMenu*>(watched)) menu->menuAction()->setEnabled(!menu->actions().isEmpty());
  }
  return QObject::eventFilter(watched, event);
}

void MenuView::controlRemoved(environment::ControlId parent, environment::ControlId control) {
  QAction* entry = action(control);
  if (!entry) return;
  // The entry leaves its menu at once, although its deletion waits. A popup's entry belongs to its
  // QMenu, so the menu is what gets deleted and the entry goes with it.
  if (QWidget* container = containerOf(parent)) container->removeAction(entry);
  const auto menu = menus_.find(control);
  // The entry may be the one being chosen right now: it goes once its signal has returned.
  if (menu != menus_.end()) {
    menu->second->deleteLater();
  } else {
    entry->deleteLater();
  }
  forget(control);
}

void MenuView::controlChanged(environment::ControlId control) {
  if (QAction* entry = action(control)) showCaptionAndFace(control, *entry);
}

void MenuView::addEntry(QWidget& container, environment::ControlId parent, environment::ControlId control) {
  QAction* before = nullptr;
  const std::vector<environment::ControlId> siblings = environment_.controls(parent);
  auto next = std::find(siblings.begin(), siblings.end(), control);
  if (next != siblings.end()) ++next;
  // Finds the nearest later sibling that already has an entry: with siblings 1, 2, 3, 4 and only 1
  // and 4 shown, 2 goes before 4. Null puts the entry at the end.
  for (; next != siblings.end() && !before; ++next) before = action(*next);

  QAction* entry = nullptr;
  if (environment_.kind(control) == environment::ControlKind::Popup) {
    auto* menu = new QMenu(&container);
    menus_[control] = menu;
    entry = menu->menuAction();
    // Disabled while it holds nothing; whatever is added to it, the view's or an add-in's, counts.
    entry->setEnabled(false);
    // Installed before the children are added, so that the first of them enables the entry.
    menu->installEventFilter(this);
    container.insertAction(before, entry);
    for (const environment::ControlId child : environment_.controls(control)) addEntry(*menu, control, child);
  } else {
    entry = new QAction(&container);
    // The id is captured, not the entry, and the model is asked about it when the choice is made.
    connect(entry, &QAction::triggered, this, [this, control] { choose(control); });
    container.insertAction(before, entry);
  }
  entry->setData(QVariant::fromValue<quint64>(control));
  actions_[control] = entry;
  showCaptionAndFace(control, *entry);
}

QWidget* MenuView::containerOf(environment::ControlId parent) const {
  if (parent == environment_.menuBar()) return &bar_;
  const auto menu = menus_.find(parent);
  return menu == menus_.end() ? nullptr : menu->second;
}

void MenuView::forget(environment::ControlId control) {
  if (const auto menu = menus_.find(control); menu != menus_.end()) {
    // Clears the whole subtree from the maps and deletes nothing. The menu can still be read here
    // because controlRemoved only scheduled its deletion.
    for (const QAction* child : menu->second->actions()) forget(controlOf(*child));
    menus_.erase(menu);
  }
  actions_.erase(control);
}

void MenuView::showCaptionAndFace(environment::ControlId control, QAction& action) const {
  const std::string caption = environment_.caption(control);
  action.setText(menuText(caption));
  action.setIcon(iconOf(environment_.face(control)));
  // addEntry fills menus_ before calling this, so a new popup gets its accessible name too.
  if (const auto menu = menus_.find(control); menu != menus_.end()) {
    menu->second->setAccessibleName(plainCaption(caption));
  }
}

void MenuView::choose(environment::ControlId control) {
  // The click may delete the control: its caption is taken first.
  const QString caption = plainCaption(environment_.caption(control));
  const automation::Status status = environment_.click(control);
  if (!status) {
    reportFailure(QStringLiteral("Commande"),
                  QStringLiteral("La commande « %1 » a échoué :\n%2").arg(caption, frenchText(status)));
  }
}

}  // namespace atelier
