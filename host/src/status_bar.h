// The main window's status bar: a passing message at the left (what a search found), then the
// current code window's caret ("Ligne L, colonne C", the column counted as the code pane's
// GetSelection counts it), its file's encoding and line ends, and "Lecture seule" for a file
// that cannot be written.
#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QStatusBar>
#include <QString>

class QLabel;
class QTimer;

namespace environment {
class ModuleFile;
}

namespace atelier {

class CodeEditor;
class EditorCodeWindow;

// "UTF-8" or "Windows-1252".
QString encodingName(const environment::ModuleFile& file);
// "CRLF", "LF" or "CR" when the file's lines all end so, else "mixtes"; a file of one line
// without an end says what new lines would get.
QString lineEndsName(const environment::ModuleFile& file);

class StatusBar : public QStatusBar {
  Q_OBJECT

public:
  explicit StatusBar(QWidget* parent = nullptr);

  // Follows `window` (null: none); shows its file's state as it stands now.
  void showWindow(EditorCodeWindow* window);
  // A message that stays a few seconds.
  void say(const QString& message);

  QString position() const;
  QString message() const;

private:
  void showPosition();

  QLabel* message_;
  QLabel* position_;
  QLabel* encoding_;
  QLabel* lineEnds_;
  QLabel* readOnly_;
  QTimer* messageTimer_;
  QPointer<CodeEditor> editor_;
  QMetaObject::Connection caret_;
};

}  // namespace atelier
