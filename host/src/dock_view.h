// Tool windows as dock widgets: one for each window the model creates, hosting its document's
// widget; placed where the user last left a window of the same position identifier (area,
// floating, geometry), remembered across runs in atelier's settings file, within the screen.
// Closing a dock hides the window in the model; the model's Visible shows and hides it. A window
// docked at a side is kept as wide as its document's minimum width wherever the main window has
// room: after the main window shrinks and grows again, the document is whole.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>

#include "automation/unknown.h"
#include "environment/environment.h"
#include "forms/hosted_document.h"

class QDockWidget;
class QMainWindow;

namespace atelier {

// $XDG_CONFIG_HOME/atelier/atelier.conf (~/.config when XDG_CONFIG_HOME is not set).
QString settingsPath();

class DockView : public QObject {
  Q_OBJECT

public:
  DockView(environment::Environment& environment, QMainWindow& window, QString settingsPath);

  // The dock of a tool window; null once it is closed.
  QDockWidget* dock(environment::ToolWindowId window) const;

  void toolWindowCreated(const environment::ToolWindowInfo& info);
  void toolWindowShown(environment::ToolWindowId window, bool visible);
  void toolWindowCaptionChanged(environment::ToolWindowId window);
  void toolWindowClosed(environment::ToolWindowId window);

private:
  struct Hosted {
    QPointer<QDockWidget> dock;
    automation::Ref<forms::HostedDocument> document;  // null for a document that hosts nothing
    QString placementKey;                             // empty: a window that has no position
  };

  bool eventFilter(QObject* watched, QEvent* event) override;
  void place(QDockWidget& dock, const QString& key, QSize designSize, int minWidth);
  void remember(const Hosted& hosted) const;
  void keepWholeLater();
  void keepWhole();

  environment::Environment& environment_;
  QMainWindow& window_;
  QString settingsPath_;
  std::map<environment::ToolWindowId, Hosted> hosted_;
  bool keepWholePending_ = false;
};

}  // namespace atelier
