// The button: TabulerModule over the active code window of an in-memory environment that has
// connected the add-in (so that leVBE is its root object and the panel lives in its tool
// window), then the focus in TXTtwips.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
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

// A run of the whole module: what the environment refuses of its replacements, what the user
// answers to the question a refusal asks, and the lines, question and beeps that it leaves.
struct ButtonCase {
  const char* name;
  std::optional<environment::Refusal> refusal;  // of CodeModule.ReplaceLine
  std::optional<std::int32_t> answer;
  std::uint32_t askedAtLine;  // the line the question names; 0 when nothing is asked
  std::vector<std::string> lines;
  int beeps;
};

std::vector<std::string> withLine(std::vector<std::string> lines, std::size_t index, std::string line) {
  lines[index] = std::move(line);
  return lines;
}

const ButtonCase kRuns[] = {
    // The whole module reindented, then the left zone selected.
    {"NothingRefused", std::nullopt, std::nullopt, 0, kIndented, 1},
    // Yes goes on with the lines after the refused one.
    {"YesGoesOnAfterTheRefusedLine", environment::Refusal::only(2), forms::answer::yes, 2,
     withLine(kIndented, 1, "If x Then"), 1},
    // No ends the run where it stands, without the beep.
    {"NoEndsTheRunWithoutTheBeep",
     environment::Refusal::from(3),
     forms::answer::no,
     3,
     {"Private Sub A()", "\tIf x Then", "   y = 1", "Else", "End If", "Select Case y", "Case 1", "If z Then w = 1",
      "End Select", "End Sub"},
     0},
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class ButtonRun : public Button, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonRun, LeavesItsLinesQuestionAndBeeps) {
  const ButtonCase& run = GetParam();
  if (run.refusal) model->refuse("CodeModule.ReplaceLine", *run.refusal);
  if (run.answer) services.queueMessage(*run.answer);
  click();
  if (run.askedAtLine == 0) {
    EXPECT_TRUE(services.questions().empty());
  } else {
    ASSERT_EQ(services.questions().size(), 1u);
    const auto& question = services.questions()[0];
    EXPECT_EQ(question.box, forms::ScriptedServices::Question::Box::Message);
    EXPECT_EQ(question.title, "ERREUR n°1004");
    EXPECT_EQ(question.prompt, "Erreur dans Tamrin ligne :" + std::to_string(run.askedAtLine) + "\r" +
                                   std::string(environment::vbide::failure::refused.description) +
                                   "\rContinuer de tabuler ?");
    EXPECT_EQ(question.style, 20);
  }
  EXPECT_EQ(lines(), run.lines);
  EXPECT_EQ(services.beeps(), run.beeps);
  expectFocusInTXTtwipsAllSelected();
}

INSTANTIATE_TEST_SUITE_P(Runs, ButtonRun, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST_F(Button, ReindentsTheSelectedLinesFromTheirColumn) {
  window->select(3, 5, 5, 1);  // lines 3 to 5 from column 5, the last one included
  click();
  std::vector<std::string> expected = {"Private Sub A()", "If x Then", "    y = 1", "    Else", "    End If"};
  const auto all = lines();
  EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 5), expected);
  EXPECT_EQ(all[5], "Select Case y");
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
