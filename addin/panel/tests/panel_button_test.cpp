// The button: TabulerModule over the active code window of an in-memory environment that has
// connected the add-in (so that leVBE is its root object and the panel lives in its tool
// window), then the focus in TXTtwips.
#include <optional>
#include <vector>

#include "environment/memory_environment.h"
#include "environment/vbide.h"
#include "forms/message_style.h"
#include "panel_fixture.h"

namespace ardemix::testing {
namespace {

constexpr const char* kModule =
    "Attribute VB_Name = \"Calculs\"\r\n"
    "Private Sub A()\r\n"
    "If x Then\r\n"
    "   y = 1\r\n"
    "Else\r\n"
    "End If\r\n"
    "Select Case y\r\n"
    "Case 1\r\n"
    "If z Then w = 1\r\n"
    "End Select\r\n"
    "End Sub\r\n";

const std::vector<std::string> kIndented = {
    "Private Sub A()", "\tIf x Then",           "\t\ty = 1",    "\tElse",  "\tEnd If", "\tSelect Case y",
    "\t\tCase 1",      "\t\t\tIf z Then w = 1", "\tEnd Select", "End Sub",
};

class Button : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    registerKorvel();
    model.emplace(environment::EnvironmentOptions{
        {std::begin(environment::kMenuCaptions), std::end(environment::kMenuCaptions)}, &services});
    window = model->openModule("Calculs.bas", kModule);
    const automation::Status connected =
        model->environment().connect("Ardemix.MaConnection", environment::ConnectMode::AfterStartup);
    ASSERT_TRUE(connected.ok()) << connected.description();
    const auto windows = model->environment().toolWindows();
    ASSERT_EQ(windows.size(), 1u);
    hold(windows[0].document);
    showPanel();
    TXTtwips().setText("12/4");
    // The user was in the right zone; the button takes the focus with its click.
    QTest::mouseClick(&TXTpixel(), Qt::LeftButton);
  }
  void TearDown() override {
    model.reset();  // disconnects the add-in while the services are still there
    PanelTest::TearDown();
  }
  void click() { QTest::mouseClick(&Command1(), Qt::LeftButton); }
  std::vector<std::string> lines() const { return window->module().codeLines(); }
  void expectFocusInTXTtwipsAllSelected() {
    EXPECT_TRUE(TXTtwips().hasFocus());
    EXPECT_EQ(TXTtwips().selectedText(), "12/4");
  }

  std::optional<environment::MemoryEnvironment> model;
  std::shared_ptr<environment::MemoryCodeWindow> window;
};

TEST_F(Button, ReindentsTheWholeModuleThenSelectsTheLeftZone) {
  click();
  EXPECT_EQ(lines(), kIndented);
  EXPECT_EQ(services.beeps(), 1);
  EXPECT_TRUE(services.questions().empty());
  expectFocusInTXTtwipsAllSelected();
}

TEST_F(Button, ReindentsTheSelectedLinesFromTheirColumn) {
  window->select(3, 5, 5, 1);  // lines 3 to 5 from column 5, the last one included
  click();
  std::vector<std::string> expected = {"Private Sub A()", "If x Then", "    y = 1", "    Else", "    End If"};
  const auto all = lines();
  EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 5), expected);
  EXPECT_EQ(all[5], "Select Case y");
  expectFocusInTXTtwipsAllSelected();
}

// A refused replacement asks whether to go on; Yes goes on with the lines after it.
TEST_F(Button, AFailureAsksWhetherToGoOn) {
  model->refuse("CodeModule.ReplaceLine", environment::Refusal::only(2));
  services.queueMessage(forms::answer::yes);
  click();
  ASSERT_EQ(services.questions().size(), 1u);
  const auto& question = services.questions()[0];
  EXPECT_EQ(question.box, forms::ScriptedServices::Question::Box::Message);
  EXPECT_EQ(question.title, "ERREUR n°1004");
  EXPECT_EQ(question.prompt, "Erreur dans Tamrin ligne :2\r" +
                                 std::string(environment::vbide::failure::refused.description) +
                                 "\rContinuer de tabuler ?");
  EXPECT_EQ(question.style, 20);
  std::vector<std::string> expected = kIndented;
  expected[1] = "If x Then";
  EXPECT_EQ(lines(), expected);
  EXPECT_EQ(services.beeps(), 1);
  expectFocusInTXTtwipsAllSelected();
}

TEST_F(Button, NoAnswerEndsTheRunWithoutTheBeep) {
  model->refuse("CodeModule.ReplaceLine", environment::Refusal::from(3));
  services.queueMessage(forms::answer::no);
  click();
  EXPECT_EQ(services.questions().size(), 1u);
  const auto all = lines();
  EXPECT_EQ(all[1], "\tIf x Then");
  EXPECT_EQ(all[2], "   y = 1");
  EXPECT_EQ(services.beeps(), 0);
  expectFocusInTXTtwipsAllSelected();
}

TEST_F(Button, WithoutACodeWindowNothingHappens) {
  model->closeModule(*window);
  click();
  EXPECT_EQ(services.beeps(), 0);
  EXPECT_TRUE(services.questions().empty());
  expectFocusInTXTtwipsAllSelected();
}

// The tables are read through the list boxes, as they stand: emptied, they move no line.
TEST_F(Button, TheKeywordTablesAreReadThroughTheListBoxes) {
  control<QListWidget>("LSTaddTAB").clear();
  control<QListWidget>("LSTremoveTAB").clear();
  click();
  const std::vector<std::string> flat = {"Private Sub A()", "If x Then", "y = 1",           "Else",       "End If",
                                         "Select Case y",   "Case 1",    "If z Then w = 1", "End Select", "End Sub"};
  EXPECT_EQ(lines(), flat);
}

}  // namespace
}  // namespace ardemix::testing
