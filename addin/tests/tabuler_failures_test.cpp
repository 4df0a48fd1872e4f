// What a run does when an operation fails: the message it shows, and where it goes on after Yes
// or stops after No.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "faulty_environment.h"
#include "tamrin/keyword_tables.h"
#include "tamrin/memory_keyword_list.h"
#include "tamrin/memory_line_source.h"
#include "tamrin/memory_prompt.h"
#include "tamrin/tabuler_module.h"

namespace tamrin {
namespace {

using testing::CallLog;
using testing::FaultyKeywordList;
using testing::FaultyLineSource;

const std::vector<std::string> kModule = {"If a Then", "  b", "End If", "c"};

struct Fixture {
  explicit Fixture(std::vector<std::string> lines = kModule, Selection selection = {1, 1, 1},
                   std::deque<Answer> answers = {})
      : code(log, std::move(lines), selection),
        closers(log, "LSTremoveTAB", kRemoveTabRows),
        openers(log, "LSTaddTAB", kAddTabRows),
        prompt(std::move(answers)) {}

  void run() { TabulerModule({code, closers, openers, prompt}); }

  // The calls made to the line source, in order.
  std::vector<std::string> codeCalls() const {
    std::vector<std::string> calls;
    std::copy_if(log.calls().begin(), log.calls().end(), std::back_inserter(calls),
                 [](const std::string& call) { return !call.starts_with("LST"); });
    return calls;
  }

  CallLog log;
  FaultyLineSource code;
  FaultyKeywordList closers;
  FaultyKeywordList openers;
  MemoryPrompt prompt;
};

// The run is compiled for each set of types it is given; without failures all must agree.
TEST(TabulerFailures, AnyLineSourceGivesWhatTheInMemoryOneGives) {
  const std::vector<std::string> module = {"\tPrivate Sub A()",
                                           " If x Then  ",
                                           "y = 1 \t",
                                           "Else",
                                           "  End If",
                                           "Select Case y",
                                           "Case 1",
                                           "If z Then w = 1 ' c",
                                           "Do While q",
                                           "Loop",
                                           "End Select",
                                           "End Sub",
                                           ""};
  for (const Selection selection : {Selection{1, 1, 1}, Selection{2, 7, 11}}) {
    Fixture f(module, selection);
    f.run();
    MemoryLineSource code(module, selection);
    MemoryKeywordList closers(kRemoveTabRows);
    MemoryKeywordList openers(kAddTabRows);
    MemoryPrompt prompt;
    TabulerModule({code, closers, openers, prompt});
    EXPECT_EQ(f.code.lines(), code.lines());
    EXPECT_EQ(f.prompt.beeps(), prompt.beeps());

    // The same run compiled for the interfaces, as a caller that holds only those gets it.
    MemoryLineSource plain(module, selection);
    LineSource& anyCode = plain;
    KeywordList& anyClosers = closers;
    KeywordList& anyOpeners = openers;
    TabulerModule({anyCode, anyClosers, anyOpeners, prompt});
    EXPECT_EQ(plain.lines(), code.lines());
  }
}

TEST(TabulerFailures, MessageNamesTheFailureAndTheLine) {
  Fixture f(kModule, {1, 1, 1}, {Answer::Yes});
  f.log.failOnce("replaceLine(2)");
  f.run();
  ASSERT_EQ(f.prompt.questions().size(), 1u);
  const MemoryPrompt::Question& question = f.prompt.questions()[0];
  EXPECT_EQ(question.title, "ERREUR n°1004");
  EXPECT_EQ(question.text, "Erreur dans Tamrin ligne :2\rOpération refusée\rContinuer de tabuler ?");
  EXPECT_EQ(question.style, 20);
}

TEST(TabulerFailures, FailuresBeforeTheFirstLineNameLineZero) {
  Fixture f(kModule, {1, 1, 1}, {Answer::Yes});
  f.log.failOnce("countOfLines");
  f.run();
  ASSERT_EQ(f.prompt.questions().size(), 1u);
  EXPECT_TRUE(f.prompt.questions()[0].text.starts_with("Erreur dans Tamrin ligne :0\r"));
}

TEST(TabulerFailures, EveryLineOfTheRangeIsReplacedOnceChangedOrNot) {
  Fixture f({"a", "If b Then", "c", "End If", "e"}, {2, 1, 4});
  f.run();
  EXPECT_EQ(f.codeCalls(),
            (std::vector<std::string>{"hasActiveCodePane", "selection", "line(2)", "replaceLine(2,If b Then)",
                                      "line(3)", "replaceLine(3,\tc)", "line(4)", "replaceLine(4,End If)"}));
  EXPECT_EQ(f.prompt.beeps(), 1);
}

// After Yes, the run goes on with the step that follows the failed one.
TEST(TabulerFailures, YesGoesOnAfterTheFailedStep) {
  struct Case {
    const char* refused;
    Selection selection;
    std::vector<std::string> lines;
    int beeps;
    bool everyTime = false;
  };
  const std::vector<Case> cases = {
      // No way to know whether a code window is there: the run ends, without the beep.
      {"hasActiveCodePane", {1, 1, 1}, kModule, 0},
      // The selection reads as zeros, hence the whole module.
      {"selection", {2, 5, 3}, {"If a Then", "\tb", "End If", "c"}, 1},
      // No count, no lines: straight to the beep.
      {"countOfLines", {1, 1, 1}, kModule, 1},
      // Line 2 is neither written nor counted; the level goes on from line 1.
      {"line(2)", {1, 1, 1}, {"If a Then", "  b", "End If", "c"}, 1},
      {"line(1)", {1, 1, 1}, {"If a Then", "b", "End If", "c"}, 1},
      // The line keeps its old text and the level still follows it.
      {"replaceLine(1)", {1, 1, 1}, {"If a Then", "\tb", "End If", "c"}, 1},
      // A row that cannot be read counts as no match: here "End If", refused on every line.
      {"LSTremoveTAB.list(3)", {1, 1, 1}, {"If a Then", "\tb", "\tEnd If", "\tc"}, 1, true},
      {"LSTaddTAB.itemData(5)", {1, 1, 1}, {"If a Then", "b", "End If", "c"}, 1},
      // A table whose size cannot be read has no rows for that line.
      {"LSTaddTAB.listCount", {1, 1, 1}, {"If a Then", "b", "End If", "c"}, 1},
  };
  for (const Case& c : cases) {
    const std::size_t questions = c.everyTime ? kModule.size() : 1;
    Fixture f(kModule, c.selection, std::deque<Answer>(questions, Answer::Yes));
    if (c.everyTime) {
      f.log.failAlways(c.refused);
    } else {
      f.log.failOnce(c.refused);
    }
    f.run();
    EXPECT_EQ(f.code.lines(), c.lines) << c.refused;
    EXPECT_EQ(f.prompt.questions().size(), questions) << c.refused;
    EXPECT_EQ(f.prompt.beeps(), c.beeps) << c.refused;
  }
}

TEST(TabulerFailures, NoEndsTheRunAtOnce) {
  for (const char* refused : {"hasActiveCodePane", "selection", "countOfLines", "line(2)", "replaceLine(2)",
                              "LSTremoveTAB.list(0)", "LSTaddTAB.itemData(5)"}) {
    Fixture f;
    f.log.failOnce(refused);
    f.run();
    EXPECT_EQ(f.prompt.questions().size(), 1u) << refused;
    EXPECT_EQ(f.prompt.beeps(), 0) << refused;
    EXPECT_EQ(f.log.calls().back(), std::string(refused) + " refused");
  }
}

TEST(TabulerFailures, LinesAlreadyReplacedStayReplacedAfterNo) {
  Fixture f({"If a Then", "  b", "  c", "End If"});
  f.log.failOnce("replaceLine(3)");
  f.run();
  EXPECT_EQ(f.code.lines(), (std::vector<std::string>{"If a Then", "\tb", "  c", "End If"}));
}

TEST(TabulerFailures, ARefusingModuleAsksForEveryLineUntilNo) {
  Fixture f({"  a", "  b", "  c", "  d", "  e"}, {1, 1, 1}, {Answer::Yes, Answer::Yes, Answer::No});
  for (const char* line : {"replaceLine(1)", "replaceLine(2)", "replaceLine(3)", "replaceLine(4)", "replaceLine(5)"}) {
    f.log.failAlways(line);
  }
  f.run();
  ASSERT_EQ(f.prompt.questions().size(), 3u);
  EXPECT_TRUE(f.prompt.questions()[2].text.starts_with("Erreur dans Tamrin ligne :3\r"));
  EXPECT_EQ(f.code.lines(), (std::vector<std::string>{"  a", "  b", "  c", "  d", "  e"}));
  EXPECT_EQ(f.prompt.beeps(), 0);
}

TEST(TabulerFailures, ALevelBeyond32BitsFailsAsAnOverflow) {
  CallLog log;
  FaultyLineSource code(log, {"Huge", "x", "Huge", "y"});
  const KeywordRow huge[] = {{"Huge", std::numeric_limits<std::int32_t>::max()}};
  FaultyKeywordList closers(log, "LSTremoveTAB", {});
  FaultyKeywordList openers(log, "LSTaddTAB", huge);
  MemoryPrompt prompt({Answer::Yes});
  TabulerModule({code, closers, openers, prompt});
  // The first Huge fails to add 2^31; the second, from level 0, fails again and the user stops.
  ASSERT_EQ(prompt.questions().size(), 2u);
  EXPECT_EQ(prompt.questions()[0].title, "ERREUR n°6");
  EXPECT_EQ(prompt.questions()[0].text, "Erreur dans Tamrin ligne :1\rDépassement de capacité\rContinuer de tabuler ?");
  EXPECT_EQ(code.lines(), (std::vector<std::string>{"Huge", "x", "Huge", "y"}));
}

}  // namespace
}  // namespace tamrin
