// The files opened last, newest first, at most ten, kept in atelier's settings file beside the
// docks' placements, so that the next run lists them too.
#pragma once

#include <QString>
#include <QStringList>

namespace atelier {

class RecentFiles {
public:
  static constexpr qsizetype kMaxFiles = 10;

  // Reads the list from the settings file at `settingsPath`.
  explicit RecentFiles(QString settingsPath);

  const QStringList& files() const { return files_; }
  // `path` (made absolute) goes first, once; the oldest beyond ten goes. Written at once.
  void add(const QString& path);
  void remove(const QString& path);

private:
  void write() const;

  QString settingsPath_;
  QStringList files_;
};

}  // namespace atelier
