// A panel created from "Ardemix.UDZuradid" through the registry, as the environment's tool window
// creates it from libtamrin.so, with the scripted services installed and Korvel registered when
// a test asks. The panel is reached through its widgets only, found by their control names, and
// driven with real key and mouse events.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <string>

#include "automation/client.h"
#include "forms/hosted_document.h"
#include "forms/scripted_services.h"
#include "temp_registry.h"

namespace ardemix::testing {

class PanelTest : public automation::testing::TempRegistry {
protected:
  void SetUp() override {
    TempRegistry::SetUp();
    previous_ = forms::installServices(&services);
    registerServer(TAMRIN_LIBRARY);
  }
  void TearDown() override {
    document_ = nullptr;
    forms::installServices(previous_);
    TempRegistry::TearDown();
  }

  void registerKorvel() { registerServer(KORVEL_LIBRARY); }
  void unregisterKorvel() { ASSERT_TRUE(automation::unregisterLibrary(KORVEL_LIBRARY).ok()); }

  // Made, not shown: the controls stand as designed.
  void makePanel() {
    automation::Ref<automation::Dispatch> panel;
    const automation::Status made = automation::createObject("Ardemix.UDZuradid", panel);
    ASSERT_TRUE(made.ok()) << made.description();
    hold(panel);
  }
  // The panel that the environment created, say.
  void hold(const automation::Ref<automation::Dispatch>& panel) {
    document_ = panel.query<forms::HostedDocument>();
    ASSERT_TRUE(document_);
  }
  // Shown and active, as a tool window the user works in; the layout has run.
  void showPanel() {
    if (!document_) makePanel();
    root()->show();
    root()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root()));
  }
  void resizeTo(int widthPixels) {
    root()->resize(widthPixels, root()->height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return root()->width() == widthPixels; }));
    QCoreApplication::processEvents();
  }

  QWidget* root() const { return document_->widget(); }
  template <class W = QWidget>
  W& control(const char* name) const {
    W* found = root()->findChild<W*>(QString::fromLatin1(name));
    if (!found) throw std::runtime_error(std::string("no control ") + name + " of the expected kind");
    return *found;
  }
  QLineEdit& TXTtwips() const { return control<QLineEdit>("TXTtwips"); }
  QLineEdit& TXTpixel() const { return control<QLineEdit>("TXTpixel"); }
  QLineEdit& Label1() const { return control<QLineEdit>("Label1"); }
  QPushButton& Command1() const { return control<QPushButton>("Command1"); }
  QListWidget& Historique() const { return control<QListWidget>("Historique"); }

  // The box emptied, then `text` typed into it key by key, each release reaching KeyUp.
  static void retype(QLineEdit& box, const QString& text) {
    box.clear();
    QTest::keyClicks(&box, text);
  }
  static void pressEnter(QLineEdit& box) { QTest::keyClick(&box, Qt::Key_Return); }
  static std::string text(const QLineEdit& box) { return box.text().toStdString(); }

  // A twips place or size as the widget has it.
  static int twips(int pixels) { return pixels * 15; }

  forms::ScriptedServices services;

private:
  forms::Services* previous_ = nullptr;
  automation::Ref<forms::HostedDocument> document_;
};

}  // namespace ardemix::testing
