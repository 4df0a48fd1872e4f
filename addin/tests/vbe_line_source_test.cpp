// TabulerModule over the active code window of the in-memory environment, reached as the panel
// reaches it: through leVBE by dispatch, with the forms runtime's message box and beep.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "environment/memory_environment.h"
#include "environment/vbide.h"
#include "forms/scripted_services.h"
#include "forms_prompt.h"
#include "library_resources.h"
#include "mzuradid.h"
#include "tamrin/keyword_tables.h"
#include "tamrin/memory_keyword_list.h"
#include "tamrin/tabuler_module.h"
#include "vbe_line_source.h"

namespace ardemix {
namespace {

using environment::MemoryCodeWindow;
using environment::MemoryEnvironment;
using environment::Refusal;
using forms::ScriptedServices;

constexpr std::string_view kHeader = "Attribute VB_Name = \"Module1\"\r\n";

// Every line gets its own CRLF, the last included, so an empty list gives the header alone. The
// result serves both as input to openModule and as the expected output of write.
std::string moduleFile(const std::vector<std::string>& lines) {
  std::string bytes(kHeader);
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Reads the window object directly, not through leVBE, with line numbers from 1 to the count
// inclusive.
std::vector<std::string> codeLines(MemoryCodeWindow& window) {
  std::vector<std::string> lines;
  for (std::int32_t i = 1; i <= window.countOfLines(); ++i) lines.push_back(window.line(i));
  return lines;
}

// Sets up two pieces of global state, the installed forms services and mZuradid::leVBE, and undoes
// both after each test. TearDown runs before the members are destroyed, so neither global is left
// pointing at a fixture member that has gone.
class ActiveCodePaneTest : public ::testing::Test {
protected:
  void SetUp() override {
    previous_ = forms::installServices(&services);
    mZuradid::leVBE = env.vbe();
  }
  void TearDown() override {
    mZuradid::leVBE = nullptr;
    forms::installServices(previous_);
  }

  // Builds new objects for each run and reads leVBE at that moment, so a test can change it
  // beforehand. The keyword tables are in memory and add nothing to the environment's log.
  void tabuler() {
    tamrin::MemoryKeywordList closers(tamrin::kRemoveTabRows);
    tamrin::MemoryKeywordList openers(tamrin::kAddTabRows);
    VbeLineSource code(mZuradid::leVBE);
    FormsPrompt prompt;
    tamrin::TabulerModule({code, closers, openers, prompt});
  }

  // Questions and beeps add up over all runs within one test; a test that runs twice must expect
  // totals.
  ScriptedServices services;
  MemoryEnvironment env;

private:
  forms::Services* previous_ = nullptr;
};

const std::vector<std::string> kUnindented = {"Private Sub A()", "If x Then", "    y = 1", "Else",
                                              "End If",          "End Sub",   "Dim z"};

// A caret has the same start and end line, which selects the whole module. The levels run 0, 1, 2,
// then Else and End If are written at 1 and End Sub at 0; the four blanks before "y = 1" are
// replaced, not kept.
TEST_F(ActiveCodePaneTest, CaretReindentsTheWholeModuleThenBeeps) {
  const auto window = env.openModule("Module1", moduleFile(kUnindented));
  window->select(3, 2, 3, 2);
  tabuler();
  EXPECT_EQ(codeLines(*window), (std::vector<std::string>{"Private Sub A()", "\tIf x Then", "\t\ty = 1", "\tElse",
                                                          "\tEnd If", "End Sub", "Dim z"}));
  EXPECT_EQ(window->write(), moduleFile(codeLines(*window)));  // the hidden header stays
  EXPECT_EQ(services.beeps(), 1);
  EXPECT_TRUE(services.questions().empty());
}

TEST_F(ActiveCodePaneTest, SelectionFromColumnFiveGetsFourBlanksAndStartsAtLevelZero) {
  const auto window = env.openModule("Module1", moduleFile(kUnindented));
  window->select(5, 2, 2, 5);  // made backwards: the caret before the anchor
  tabuler();
  EXPECT_EQ(codeLines(*window), (std::vector<std::string>{"Private Sub A()", "    If x Then", "    \ty = 1", "    Else",
                                                          "    End If", "End Sub", "Dim z"}));
  EXPECT_EQ(services.beeps(), 1);
}

TEST_F(ActiveCodePaneTest, NoActiveCodeWindowDoesNothing) {
  const auto window = env.openModule("Module1", moduleFile(kUnindented));
  env.closeModule(*window);
  env.startLog();
  tabuler();
  EXPECT_EQ(env.loggedOperations(), std::vector<std::string>{"VBE.ActiveCodePane"});
  EXPECT_EQ(services.beeps(), 0);
  EXPECT_TRUE(services.questions().empty());
}

// Each operation looks the window up again; nothing is held from one line to the next.
TEST_F(ActiveCodePaneTest, EveryOperationLooksUpTheActiveCodePaneAfresh) {
  env.openModule("Module1", moduleFile({"If x Then", "End If"}));
  env.startLog();
  tabuler();
  const std::vector<std::string> perLine = {"VBE.ActiveCodePane", "CodePane.CodeModule", "CodeModule.Lines",
                                            "VBE.ActiveCodePane", "CodePane.CodeModule", "CodeModule.ReplaceLine"};
  // Three steps come before the lines: is there a pane, what is selected, how many lines. Each
  // starts from VBE.ActiveCodePane, making 1 + 2 + 3 calls; the two lines then add six each, 18 in
  // all. Both lines are written although neither changes.
  std::vector<std::string> expected = {"VBE.ActiveCodePane", "VBE.ActiveCodePane",  "CodePane.GetSelection",
                                       "VBE.ActiveCodePane", "CodePane.CodeModule", "CodeModule.CountOfLines"};
  for (int line = 0; line < 2; ++line) expected.insert(expected.end(), perLine.begin(), perLine.end());
  std::vector<std::string> calls;
  for (const std::string& operation : env.loggedOperations()) {
    // Releases are left out, so the test fixes the order of the calls but not when references are
    // dropped.
    if (!operation.starts_with("release ")) calls.push_back(operation);
  }
  EXPECT_EQ(calls, expected);
}

// A refused replacement is shown with the environment's number and description; Yes goes on
// with the next step (the level still follows the line's text), No ends the run without the beep.
TEST_F(ActiveCodePaneTest, RefusedReplacementAsksYesThenNo) {
  const auto window = env.openModule("Module1", moduleFile({"If a Then", "b", "c", "End If", "d"}));
  env.refuse("CodeModule.ReplaceLine", Refusal::only(1));
  services.queueMessage(forms::answer::yes);
  tabuler();
  EXPECT_EQ(codeLines(*window), (std::vector<std::string>{"If a Then", "\tb", "\tc", "End If", "d"}));
  ASSERT_EQ(services.questions().size(), 1u);
  const auto& refused = environment::vbide::failure::refused;
  const ScriptedServices::Question& question = services.questions().front();
  EXPECT_EQ(question.title, "ERREUR n°" + std::to_string(refused.number));
  EXPECT_EQ(question.prompt,
            "Erreur dans Tamrin ligne :1\r" + std::string(refused.description) + "\rContinuer de tabuler ?");
  EXPECT_EQ(question.style, 20);
  EXPECT_EQ(services.beeps(), 1);

  env.allowAll();
  window->replaceLine(2, "b");
  env.refuse("CodeModule.ReplaceLine", Refusal::from(2));
  services.queueMessage(forms::answer::yes);
  services.queueMessage(forms::answer::no);
  tabuler();
  EXPECT_EQ(codeLines(*window), (std::vector<std::string>{"If a Then", "b", "\tc", "End If", "d"}));
  // One question from the first run and two from the second.
  ASSERT_EQ(services.questions().size(), 3u);
  // 28 is the length of the text up to and including the carriage return, so the line number is
  // compared whole.
  EXPECT_EQ(services.questions()[1].prompt.substr(0, 28), "Erreur dans Tamrin ligne :2\r");
  EXPECT_EQ(services.questions()[2].prompt.substr(0, 28), "Erreur dans Tamrin ligne :3\r");
  EXPECT_EQ(services.beeps(), 1);  // none for the run that the No ended
}

// Without the environment (no connection), the first operation fails; Yes ends the run.
TEST_F(ActiveCodePaneTest, WithoutTheEnvironmentTheLookUpFails) {
  // A module is open, so the failure comes from the null leVBE and not from the lack of a code
  // window. Yes cannot carry the run further, since whether a pane exists is still unknown; hence
  // one question and no beep.
  env.openModule("Module1", moduleFile(kUnindented));
  mZuradid::leVBE = nullptr;
  services.queueMessage(forms::answer::yes);
  tabuler();
  ASSERT_EQ(services.questions().size(), 1u);
  EXPECT_EQ(services.questions().front().title, "ERREUR n°91");
  const std::string& prompt = services.questions().front().prompt;
  EXPECT_NE(prompt.find("Tamrin n'est pas connecté à l'environnement"), std::string::npos) << prompt;
  EXPECT_EQ(services.beeps(), 0);
}

TEST(LibraryResources, MenuFaceIsFifteenByThirteenInSixteenColours) {
  const forms::Picture& face = libraryResources().picture(kMenuFaceBitmap);
  EXPECT_EQ(face.width, 15);
  EXPECT_EQ(face.height, 13);
  ASSERT_TRUE(face.wellFormed());
  // Works on a copy, since the picture belongs to the library's resources. Sorting comes first
  // because std::unique removes only adjacent duplicates. The lower bound of two colours rules out
  // a blank image.
  std::vector<std::uint32_t> colours(face.pixels);
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  EXPECT_LE(colours.size(), 16u);
  EXPECT_GT(colours.size(), 1u);
}

}  // namespace
}  // namespace ardemix
