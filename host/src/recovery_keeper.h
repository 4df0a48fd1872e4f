// Keeps the unsaved text of each tab in a recovery file of its own, written two seconds after
// the last change and removed once the tab is saved or closed without saving; at start, offers
// the text that runs which ended without saving left behind.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "recovery_store.h"

class QTimer;
class QWidget;

namespace atelier {

class CodeEditor;
class EditorCodeWindow;
class MainWindow;

enum class RecoveryAnswer { Restore, Abandon };
// Asks whether to restore the unsaved text of the module shown as `name`.
using RecoveryAsker = std::function<RecoveryAnswer(QWidget* parent, const QString& name)>;
// The question as a box: Restaurer (the default) or Abandonner.
RecoveryAnswer askInDialog(QWidget* parent, const QString& name);

class RecoveryKeeper : public QObject {
  Q_OBJECT

public:
  static constexpr int kDelayMs = 2000;

  // Keeps the text of every tab that `window` opens from now on, in `store`.
  RecoveryKeeper(MainWindow& window, std::unique_ptr<recovery::RecoveryStore> store);
  ~RecoveryKeeper() override;
  RecoveryKeeper(const RecoveryKeeper&) = delete;
  RecoveryKeeper& operator=(const RecoveryKeeper&) = delete;

  // How long after the last change the text is written.
  void setDelay(int milliseconds) { delayMs_ = milliseconds; }
  // The recovery file of the window's tab, or "" while it has none.
  std::string fileOf(const EditorCodeWindow& window) const;

  // Offers each recovery file of the runs that are gone: restored as an unsaved change of its
  // module (of a new one when it has no file), or removed, as `ask` answers. Without `ask`, the
  // files stay as they are and nothing is asked. A damaged file is reported and kept.
  void offer(const RecoveryAsker& ask);

private:
  struct Kept {
    EditorCodeWindow* window;
    QPointer<CodeEditor> editor;
    QTimer* timer;
    std::string file;
    bool failureShown = false;
  };

  void watch(EditorCodeWindow& window);
  void keep(Kept& kept);
  void drop(Kept& kept);
  void restore(const recovery::Orphan& orphan);
  Kept* keptOf(const EditorCodeWindow& window) const;

  MainWindow& window_;
  std::unique_ptr<recovery::RecoveryStore> store_;
  std::vector<std::unique_ptr<Kept>> kept_;
  int delayMs_ = kDelayMs;
};

// The keeper of atelier's run, in the user's recovery folder; null, with the reason reported,
// when that folder cannot be used.
std::unique_ptr<RecoveryKeeper> startRecovery(MainWindow& window);

}  // namespace atelier
