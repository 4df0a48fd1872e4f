// A document for the tests, whose controls the tests add themselves.
#pragma once

#include <QApplication>
#include <QTest>
#include <stdexcept>

#include "error_kind_of.h"
#include "forms/command_button.h"
#include "forms/document.h"
#include "forms/error.h"
#include "forms/label.h"
#include "forms/list_box.h"
#include "forms/text_box.h"
#include "scripted_fixture.h"

namespace forms_test {

class Sheet : public forms::Document {
public:
  Sheet() : Document("Feuille", 6660, 3855) {}
  using Document::addCommandButton;
  using Document::addLabel;
  using Document::addListBox;
  using Document::addTextBox;

  // Shown and active, as a tool window the user works in.
  void show() {
    rootWidget()->show();
    rootWidget()->activateWindow();
    if (!QTest::qWaitForWindowActive(rootWidget())) throw std::runtime_error("the sheet does not become active");
  }
};

}  // namespace forms_test
