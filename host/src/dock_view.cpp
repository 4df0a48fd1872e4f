/*
 * Shows the environment's tool windows as docks of the main window, with one entry in hosted_ for
 * each window id. What the user does to a dock's visibility is reported to the model, and the
 * model's notifications are applied to the docks. Creating a window restores the placement saved
 * under its position identifier; closing it saves that placement, then detaches the document's
 * widget before the dock goes. Showing a window or resizing the main one schedules a single
 * deferred pass that widens side docks too narrow for their documents.
 */
#include "dock_view.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

#include "window_fit.h"

namespace atelier {
namespace {

// Design sizes are in twips; a tool window opens at 15 twips per pixel, whatever the screen.
constexpr int kTwipsPerPixel = 15;

// A document's minimum width in pixels, rounded up so that nothing of it is cut.
int minWidthOf(forms::HostedDocument& document) {
  // 3000 twips give 200 pixels and 3001 give 201; a negative result becomes 0.
  return std::max(0, (document.minWidth() + kTwipsPerPixel - 1) / kTwipsPerPixel);
}
constexpr const char* kPlacementGroup = "toolWindows/";

// A dock whose close button hides its window in the model rather than only on the screen.
class ToolDock final : public QDockWidget {
public:
  ToolDock(const QString& caption, QWidget* parent, std::function<void()> onClose)
      : QDockWidget(caption, parent), onClose_(std::move(onClose)) {}

protected:
  void closeEvent(QCloseEvent* event) override {
    QDockWidget::closeEvent(event);
    // Hiding a dock with setVisible sends no close event, so a change that came from the model is
    // not reported back from here.
    if (event->isAccepted()) onClose_();
  }

private:
  std::function<void()> onClose_;
};

// Position identifiers are GUIDs, written with or without braces, in either case.
QString placementKeyOf(const std::string& positionId) {
  QString key = QString::fromStdString(positionId).trimmed().toUpper();
  // Braces are removed only as a pair, so "{ab12}" and "AB12" share one key.
  if (key.startsWith(QLatin1Char('{')) && key.endsWith(QLatin1Char('}'))) key = key.mid(1, key.size() - 2);
  return key;
}

Qt::DockWidgetArea areaFrom(const QVariant& value) {
  switch (value.toInt()) {
    case Qt::LeftDockWidgetArea: return Qt::LeftDockWidgetArea;
    case Qt::TopDockWidgetArea: return Qt::TopDockWidgetArea;
    case Qt::BottomDockWidgetArea: return Qt::BottomDockWidgetArea;
    // A value that is missing, not a number or no single known area also ends up on the right.
    default: return Qt::RightDockWidgetArea;
  }
}

QString captionOf(environment::Environment& environment, environment::ToolWindowId window) {
  for (const environment::ToolWindowInfo& info : environment.toolWindows()) {
    if (info.id == window) return QString::fromStdString(info.caption);
  }
  return {};
}

}  // namespace

QString settingsPath() {
  // The generic location does not depend on the application's name, so the path is the same before
  // that name is set.
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/atelier/atelier.conf");
}

DockView::DockView(environment::Environment& environment, QMainWindow& window, QString settingsPath)
    : QObject(&window), environment_(environment), window_(window), settingsPath_(std::move(settingsPath)) {
  window_.installEventFilter(this);
}

QDockWidget* DockView::dock(environment::ToolWindowId window) const {
  const auto found = hosted_.find(window);
  return found == hosted_.end() ? nullptr : found->second.dock.data();
}

void DockView::toolWindowCreated(const environment::ToolWindowInfo& info) {
  const environment::ToolWindowId id = info.id;
  const QString caption = QString::fromStdString(info.caption);
  // The callbacks capture the id by value, since `info` is only a reference for the length of this
  // call.
  auto* dock = new ToolDock(caption, &window_, [this, id] { environment_.setToolWindowVisible(id, false); });
  dock->setObjectName(QStringLiteral("toolWindow") + QString::number(id));
  dock->setAccessibleName(caption);
  // The triggered signal comes from the user's use of the action, not from its check mark
  // following the dock's visibility, so the model hears no echo of its own changes.
  connect(dock->toggleViewAction(), &QAction::triggered, this,
          [this, id](bool checked) { environment_.setToolWindowVisible(id, checked); });

  Hosted hosted{dock, info.document.query<forms::HostedDocument>(), placementKeyOf(info.positionId)};
  QSize designSize;
  if (QWidget* content = hosted.document ? hosted.document->widget() : nullptr) {
    designSize =
        QSize(hosted.document->designWidth() / kTwipsPerPixel, hosted.document->designHeight() / kTwipsPerPixel);
    content->resize(designSize);
    dock->setWidget(content);
  } else {
    auto* nothing = new QLabel(QStringLiteral("Ce document n'a rien à montrer."), dock);
    nothing->setAccessibleName(nothing->text());
    dock->setWidget(nothing);
  }
  // Worked out before `hosted` is moved into the map on the next statement.
  const int minWidth = hosted.document ? minWidthOf(*hosted.document) : 0;
  hosted_[id] = std::move(hosted);
  // Placed before its visibility is set, so that a visible window appears where it was left.
  place(*dock, hosted_[id].placementKey, designSize, minWidth);
  dock->setVisible(info.visible);
}

void DockView::toolWindowShown(environment::ToolWindowId window, bool visible) {
  QDockWidget* shown = dock(window);
  if (!shown) return;
  shown->setVisible(visible);
  if (visible) {
    shown->raise();
    keepWholeLater();
  }
}

void DockView::toolWindowCaptionChanged(environment::ToolWindowId window) {
  if (QDockWidget* renamed = dock(window)) {
    const QString caption = captionOf(environment_, window);
    renamed->setWindowTitle(caption);
    renamed->setAccessibleName(caption);
  }
}

void DockView::toolWindowClosed(environment::ToolWindowId window) {
  const auto found = hosted_.find(window);
  if (found == hosted_.end()) return;
  Hosted hosted = std::move(found->second);
  // Out of the map first: from here on, dock() and keepWhole no longer find a window that is being
  // taken apart.
  hosted_.erase(found);
  if (!hosted.dock) return;
  // Must come before removeDockWidget, after which the main window no longer knows the dock's
  // area.
  remember(hosted);
  // The widget belongs to the document, which deletes it with itself once the model lets it go.
  if (hosted.document) {
    if (QWidget* content = hosted.document->widget()) content->setParent(nullptr);
  }
  window_.removeDockWidget(hosted.dock);
  // Deletion waits for the event loop, so that a handler of the dock still on the call stack can
  // finish.
  hosted.dock->deleteLater();
}

void DockView::place(QDockWidget& dock, const QString& key, QSize designSize, int minWidth) {
  QSettings settings(settingsPath_, QSettings::IniFormat);
  settings.beginGroup(QLatin1String(kPlacementGroup) + key);
  // The "area" entry is the sign that a placement was saved, as remember writes it each time.
  // Without a key the group would be shared by unrelated windows, so nothing is looked up.
  const bool remembered = !key.isEmpty() && settings.contains(QStringLiteral("area"));
  const Qt::DockWidgetArea area =
      remembered ? areaFrom(settings.value(QStringLiteral("area"))) : Qt::RightDockWidgetArea;
  const QRect geometry = remembered ? settings.value(QStringLiteral("geometry")).toRect() : QRect();
  // A floating dock is added to an area too, which gives it a place to dock back into.
  window_.addDockWidget(area, &dock);
  if (remembered && settings.value(QStringLiteral("floating")).toBool() && geometry.isValid()) {
    dock.setFloating(true);
    // The screen may be smaller than the one it was left on, or scaled more.
    dock.setGeometry(fittedGeometry(geometry, availableArea(window_)));
    return;
  }
  const QSize size = geometry.isValid() ? geometry.size() : designSize;
  // With neither a saved geometry nor a document widget, the size is empty and the main window's
  // layout decides.
  if (size.isEmpty()) return;
  const bool sideways = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
  // Only one dimension is the dock's own: the width at the sides, the height at the top or bottom.
  // At a side, a saved width of 180 with a minimum of 201 asks for 201.
  window_.resizeDocks({&dock}, {sideways ? std::max(size.width(), minWidth) : size.height()},
                      sideways ? Qt::Horizontal : Qt::Vertical);
}

bool DockView::eventFilter(QObject* watched, QEvent* event) {
  // The event is only observed; the base filter returns false, so the window still handles it.
  if (watched == &window_ && event->type() == QEvent::Resize) keepWholeLater();
  return QObject::eventFilter(watched, event);
}

// Once the main window's layout has placed the docks for its new size.
void DockView::keepWholeLater() {
  // A burst of resizes asks many times but queues one pass.
  if (keepWholePending_) return;
  keepWholePending_ = true;
  QTimer::singleShot(0, this, [this] { keepWhole(); });
}

// The docks at the sides that are narrower than their documents get the width back from the
// central widget, as far as its own minimum lets it go.
void DockView::keepWhole() {
  // Cleared before the work, so that a request made during the pass queues another.
  keepWholePending_ = false;
  QList<QDockWidget*> docks;
  QList<int> widths;
  for (const auto& [id, hosted] : hosted_) {
    QDockWidget* dock = hosted.dock;
    QWidget* content = dock && hosted.document ? dock->widget() : nullptr;
    if (!content || dock->isFloating() || !dock->isVisible()) continue;
    const Qt::DockWidgetArea area = window_.dockWidgetArea(dock);
    if (area != Qt::LeftDockWidgetArea && area != Qt::RightDockWidgetArea) continue;
    const int needed = minWidthOf(*hosted.document);
    if (content->width() >= needed) continue;
    docks << dock;
    // The dock's frame is added to what the document needs: for 201 needed, a dock of 184 and a
    // content of 180, the dock is asked to be 205 wide.
    widths << needed + dock->width() - content->width();
  }
  if (!docks.isEmpty()) window_.resizeDocks(docks, widths, Qt::Horizontal);
}

void DockView::remember(const Hosted& hosted) const {
  if (hosted.placementKey.isEmpty()) return;
  QSettings settings(settingsPath_, QSettings::IniFormat);
  settings.beginGroup(QLatin1String(kPlacementGroup) + hosted.placementKey);
  settings.setValue(QStringLiteral("area"), static_cast<int>(window_.dockWidgetArea(hosted.dock)));
  settings.setValue(QStringLiteral("floating"), hosted.dock->isFloating());
  // For a floating dock this is a place on the screen; for a docked one, place() uses only the
  // size.
  settings.setValue(QStringLiteral("geometry"), hosted.dock->geometry());
  settings.endGroup();
  // Writes now, so that the status read next tells whether the file took it; a failure is only
  // logged and the closing goes on.
  settings.sync();
  if (settings.status() != QSettings::NoError) {
    qWarning("atelier : la place d'une fenêtre d'outil n'a pas pu être écrite dans %s", qPrintable(settingsPath_));
  }
}

}  // namespace atelier
