// The menu bar as a view of the model's command bar 1: a menu for each pop-up control, an
// action for each button, kept in step with what the model reports (controls that add-ins add,
// change or delete); choosing an action is a click on its control in the model. A menu is
// disabled while it holds no entry.
#pragma once

#include <QObject>
#include <QString>

#include <string_view>
#include <unordered_map>

#include "environment/environment.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace atelier {

// A control's caption as a menu shows it: "&" before any character but a blank marks the
// access key ("&?" shows "?"), "&&" shows one "&", an "&" before a blank or at the end shows as
// written ("Zuradid & Tamrin").
QString menuText(std::string_view caption);

// The caption without its access-key marks, as screen readers say it.
QString plainCaption(std::string_view caption);

class MenuView : public QObject {
  Q_OBJECT

public:
  // Builds the menus of the model's menu bar into `bar`.
  MenuView(environment::Environment& environment, QMenuBar& bar);

  // The action of a control (a pop-up's is its menu's action); null for one the view lacks.
  QAction* action(environment::ControlId control) const;

  void controlAdded(environment::ControlId parent, environment::ControlId control);
  void controlRemoved(environment::ControlId parent, environment::ControlId control);
  void controlChanged(environment::ControlId control);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The control's entry, inserted in `container` (the bar or a menu) at its place among its
  // siblings, with its children when it is a pop-up.
  void addEntry(QWidget& container, environment::ControlId parent, environment::ControlId control);
  QWidget* containerOf(environment::ControlId parent) const;
  void forget(environment::ControlId control);
  void showCaptionAndFace(environment::ControlId control, QAction& action) const;
  void choose(environment::ControlId control);

  environment::Environment& environment_;
  QMenuBar& bar_;
  std::unordered_map<environment::ControlId, QAction*> actions_;
  std::unordered_map<environment::ControlId, QMenu*> menus_;
};

}  // namespace atelier
