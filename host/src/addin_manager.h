// The add-in manager: the registered add-ins by display name and, for the one selected, its
// description, whether it is safe on the command line (shown only), whether it is loaded and
// whether it loads at start-up, the last two as switches that act at once.
#pragma once

#include <QDialog>

#include <vector>

#include "environment/environment.h"

class QCheckBox;
class QLabel;
class QListWidget;

namespace atelier {

class AddInManager : public QDialog {
  Q_OBJECT

public:
  AddInManager(environment::Environment& environment, QWidget* parent);

private:
  // Reads the registry afresh, keeping the selection on the same add-in when it is still there.
  void refresh();
  void showSelected();
  const environment::AddInRecord* selected() const;
  void setLoaded(bool loaded);
  void setLoadAtStartup(bool atStartup);

  environment::Environment& environment_;
  std::vector<environment::AddInRecord> records_;
  QListWidget* list_;
  QLabel* description_;
  QCheckBox* commandLineSafe_;
  QCheckBox* loaded_;
  QCheckBox* atStartup_;
};

}  // namespace atelier
