/*
 * Keeps the recent paths in memory, read from an INI file once at construction, and rewrites the
 * whole list there when a change is made.
 */
#include "recent_files.h"

#include <QFileInfo>
#include <QSettings>

#include <utility>

namespace atelier {
namespace {

constexpr const char* kKey = "recentFiles";

}  // namespace

RecentFiles::RecentFiles(QString settingsPath) : settingsPath_(std::move(settingsPath)) {
  const QSettings settings(settingsPath_, QSettings::IniFormat);
  files_ = settings.value(QLatin1String(kKey)).toStringList();
  files_.removeAll(QString());
  files_.removeDuplicates();
  if (files_.size() > kMaxFiles) files_.resize(kMaxFiles);
}

void RecentFiles::add(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  // Removed before it is prepended, so a known path moves: adding /b to [/a, /b] gives [/b, /a].
  files_.removeAll(absolute);
  files_.prepend(absolute);
  if (files_.size() > kMaxFiles) files_.resize(kMaxFiles);
  write();
}

void RecentFiles::remove(const QString& path) {
  // Compares `path` as given, without making it absolute as add() does.
  if (files_.removeAll(path) > 0) write();
}

void RecentFiles::write() const {
  QSettings settings(settingsPath_, QSettings::IniFormat);
  settings.setValue(QLatin1String(kKey), files_);
  // Forces the write now, so that status() can tell its failure.
  settings.sync();
  if (settings.status() != QSettings::NoError) {
    qWarning("atelier : la liste des fichiers récents n'a pas pu être écrite dans %s", qPrintable(settingsPath_));
  }
}

}  // namespace atelier
