// What keeps atelier from destroying other programs' work on its module files: before a save it
// looks at the file again and asks when another program changed, replaced or deleted it since
// it was read or last written here; when the main window regains the focus, a tab whose file
// changed is reloaded if it holds no change of its own, and the user is asked otherwise.
#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

#include "environment/module_file_io.h"

class QWidget;

namespace atelier {

class EditorCodeWindow;

// The questions, behind an interface so that tests can answer them.
class ConflictAsker {
public:
  enum class Modified { Reload, Overwrite, Cancel };

  virtual ~ConflictAsker() = default;
  // The file was changed or replaced: Recharger, Écraser or Annuler (the default).
  virtual Modified askModified(QWidget* parent, const QString& fileName) = 0;
  // The file was deleted: Enregistrer (true) or Annuler (the default).
  virtual bool askDeleted(QWidget* parent, const QString& fileName) = 0;
};

// The questions as message boxes.
class MessageBoxAsker final : public ConflictAsker {
public:
  Modified askModified(QWidget* parent, const QString& fileName) override;
  bool askDeleted(QWidget* parent, const QString& fileName) override;
};

class FileGuard : public QObject {
  Q_OBJECT

public:
  using Windows = std::vector<std::shared_ptr<EditorCodeWindow>>;

  // Watches `window` (the main window) regain the focus; `windows` are its code windows.
  FileGuard(QWidget& window, const Windows& windows);

  void setAsker(std::unique_ptr<ConflictAsker> asker) { asker_ = std::move(asker); }

  // Saves the window unless it holds no change (then nothing is written) or the user, asked
  // about another program's change, chose not to. True when the file holds the editor's text.
  // Throws environment::ModuleFileError, the file left as it was.
  bool save(EditorCodeWindow& window);
  // Looks at every window's file, as when the main window regains the focus.
  void checkFiles();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  enum class OnDisk { Unchanged, Changed, Deleted };
  struct Look {
    OnDisk state;
    environment::FileIdentity now;  // when changed
  };
  // What happened to the window's file since it was read or written here; a file whose bytes
  // are the same, its times aside, is unchanged. Throws environment::ModuleFileError.
  static Look lookAt(EditorCodeWindow& window);
  void checkFile(const std::shared_ptr<EditorCodeWindow>& window);

  QWidget& window_;
  const Windows& windows_;
  std::unique_ptr<ConflictAsker> asker_;
  // The changes on disk that the user chose to keep editing over, not to be asked about again.
  std::vector<std::pair<std::weak_ptr<EditorCodeWindow>, environment::FileIdentity>> declined_;
  // A question is open: the focus that comes back when it closes asks nothing more.
  bool asking_ = false;
};

}  // namespace atelier
