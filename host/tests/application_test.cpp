/*
 * Runs the live Application through exceptions thrown by event handlers and through the grouping
 * of edits into undo steps. The edit helpers announce each document with joinActionEdits before
 * they change it, and undoSteps then counts the steps by undoing them. That count empties the
 * document's history and its text, so a test has to compare the text first.
 */
#include "application_test.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <stdexcept>

#include "application.h"
#include "test_support.h"

namespace atelier::testing {
namespace {

class Throwing : public QObject {
protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw std::runtime_error("boum dans un gestionnaire");
    return QObject::event(event);
  }
};

void append(QTextDocument& document, const QString& text) {
  // Comes before the edit, so that the insertion can join the step this action has already opened
  // in the document.
  Application::instance()->joinActionEdits(document);
  QTextCursor cursor(&document);
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(text);
}

void prepend(QTextDocument& document, const QString& text) {
  Application::instance()->joinActionEdits(document);
  QTextCursor(&document).insertText(text);
}

// How many undo steps it takes to empty the document's history.
int undoSteps(QTextDocument& document) {
  int steps = 0;
  for (; document.isUndoAvailable(); ++steps) document.undo();
  return steps;
}

}  // namespace

void ApplicationTest::exceptionInAHandlerIsReportedOnce() {
  Throwing object;
  // The second round shows that reporting one exception does not silence the next one.
  for (int round = 0; round < 2; ++round) {
    const QStringList messages = answeringMessages([&] {
      QEvent event(QEvent::User);
      QVERIFY(!QCoreApplication::sendEvent(&object, &event));
    });
    QCOMPARE(messages, QStringList{QStringLiteral("boum dans un gestionnaire")});
  }
  // Posted events go through the same guard.
  const QStringList messages = answeringMessages([&] {
    // The event queue takes ownership of a posted event, hence `new` with no delete; sendEvent
    // above borrows one from the stack.
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
  });
  QCOMPARE(messages.size(), 1);
}

void ApplicationTest::oneActionIsOneUndoStepPerDocument() {
  QTextDocument first;
  QTextDocument second;
  {
    Application::ActionScope action(*Application::instance());
    {
      // Nested actions are the outer one.
      Application::ActionScope inner(*Application::instance());
      append(first, QStringLiteral("a"));
      append(second, QStringLiteral("x"));
    }
    append(first, QStringLiteral("b"));
    append(second, QStringLiteral("y"));
  }
  QCOMPARE(first.toPlainText(), QStringLiteral("ab"));
  QCOMPARE(undoSteps(first), 1);
  QCOMPARE(undoSteps(second), 1);

  // Outside an action each edit is a step of its own (apart, so that undo does not merge them).
  QTextDocument alone;
  // "a" fills position 0 and "b" goes in before it, not at position 1 where Qt could merge it with
  // the typing so far.
  append(alone, QStringLiteral("a"));
  prepend(alone, QStringLiteral("b"));
  QCOMPARE(undoSteps(alone), 2);
}

void ApplicationTest::inputEventIsAnAction() {
  QTextDocument document;
  QPushButton button(QStringLiteral("Deux lignes"));
  button.setAccessibleName(button.text());
  connect(&button, &QPushButton::clicked, &document, [&document] {
    append(document, QStringLiteral("un"));
    append(document, QStringLiteral("\ndeux"));
  });
  button.show();
  QVERIFY(QTest::qWaitForWindowExposed(&button));
  QTest::mouseClick(&button, Qt::LeftButton);
  QTest::keyClick(&button, Qt::Key_Space);
  QCOMPARE(document.toPlainText(), QStringLiteral("un\ndeuxun\ndeux"));
  // One mouse click and one press of Space make two edits each: four edits, two steps.
  QCOMPARE(undoSteps(document), 2);
}

}  // namespace atelier::testing
