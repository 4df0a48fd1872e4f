#include "application.h"

#include <QMessageBox>

#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "failure_texts.h"
#include "kt/version.h"
#include "translations.h"

namespace atelier {
namespace {

constexpr const char* kUnexpectedTitle = "Erreur inattendue";

// The events by which a user acts: an add-in called from one of them makes one step of undo.
bool isUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut: return true;
    default: return false;
  }
}

void writeToStandardError(const QString& title, const QString& text) {
  std::fprintf(stderr, "atelier : %s : %s\n", title.toUtf8().constData(), text.toUtf8().constData());
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("atelier"));
  setApplicationDisplayName(QStringLiteral("atelier"));
  setApplicationVersion(QLatin1String(kt::version));
  // A file size limit then fails the write that passes it, which the save reports and undoes,
  // instead of ending the program with every tab's changes.
  std::signal(SIGXFSZ, SIG_IGN);
  installQtTranslations(*this);
}

Application::~Application() = default;

bool Application::notify(QObject* receiver, QEvent* event) {
  // Other events open no action, but one delivered during an input event still finds the count
  // above zero, and its edits join that action.
  if (!isUserInput(event->type())) {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      reportException();
      return false;
    }
  }
  // Declared outside the try block, so the action is still open while an exception is reported.
  // Input in the message box takes the count from 1 to 2 and back, which closes nothing.
  ActionScope action(*this);
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    reportException();
    return false;
  }
}

void Application::joinActionEdits(QTextDocument& document) {
  if (actionDepth_ == 0) return;
  // One block per document is enough. The pointer of a destroyed document is null, so it cannot
  // match a new document at the same address.
  for (const auto& [open, cursor] : openBlocks_) {
    if (open == &document) return;
  }
  QTextCursor cursor(&document);
  cursor.beginEditBlock();
  openBlocks_.emplace_back(&document, std::move(cursor));
}

void Application::endAction() {
  if (--actionDepth_ > 0) return;
  // Closing a block lets the document tell its views, which may start another action.
  auto blocks = std::move(openBlocks_);
  openBlocks_.clear();
  for (auto& [document, cursor] : blocks) {
    if (document) cursor.endEditBlock();
  }
}

void Application::report(const QString& title, const QString& text) {
  if (!interactive_) {
    writeToStandardError(title, text);
    return;
  }
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, activeWindow());
  box.setAccessibleName(title);
  box.exec();
}

void Application::reportException() {
  std::string text = "Une erreur inconnue s'est produite";
  try {
    throw;
  } catch (const std::bad_alloc&) {
    text = "Mémoire insuffisante";
  } catch (const std::exception& e) {
    text = failureText(e).toStdString();
  } catch (...) {
  }
  // The report opens a box and runs events of its own; what it throws must not reach Qt either.
  try {
    report(QString::fromUtf8(kUnexpectedTitle), QString::fromStdString(text));
  } catch (...) {
    std::fprintf(stderr, "atelier : %s : %s\n", kUnexpectedTitle, text.c_str());
  }
}

void reportFailure(const QString& title, const QString& text) {
  if (Application* app = Application::instance()) {
    app->report(title, text);
  } else {
    writeToStandardError(title, text);
  }
}

}  // namespace atelier
