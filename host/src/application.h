// atelier's application object. It keeps whatever a handler throws out of Qt's event loop (one
// message box, and the program goes on), reports failures in one place, and makes all the edits
// that one user action causes in a document a single step of undo: while an input event (or an
// ActionScope) is under way, each document that is edited keeps one edit block open, closed
// when the outermost one ends.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>
#include <vector>

namespace atelier {

class Application : public QApplication {
  Q_OBJECT

public:
  Application(int& argc, char** argv);
  ~Application() override;

  bool notify(QObject* receiver, QEvent* event) override;

  // Whether failures open message boxes (the default) or go to standard error.
  void setInteractive(bool interactive) { interactive_ = interactive; }
  bool interactive() const { return interactive_; }

  // One failure, shown to the user once: a warning box over the active window, or a line on
  // standard error.
  void report(const QString& title, const QString& text);

  // Called before an edit of `document`: during an action, the edit joins the action's one step
  // of undo; outside of one, it stays a step of its own.
  void joinActionEdits(QTextDocument& document);

  // An action that no input event carries, such as the connections made at start-up.
  class ActionScope {
  public:
    explicit ActionScope(Application& app) : app_(app) { ++app_.actionDepth_; }
    ~ActionScope() { app_.endAction(); }
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;

  private:
    Application& app_;
  };

  // atelier's instance, or null when the running application is of another class.
  static Application* instance() { return qobject_cast<Application*>(QCoreApplication::instance()); }

private:
  void endAction();
  void reportException();

  int actionDepth_ = 0;
  bool interactive_ = true;
  std::vector<std::pair<QPointer<QTextDocument>, QTextCursor>> openBlocks_;
};

// Reports through atelier's application when it runs, else on standard error.
void reportFailure(const QString& title, const QString& text);

}  // namespace atelier
