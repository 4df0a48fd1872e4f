// The prompt at a terminal, keys typed as a user types them: Ctrl-C gives up the line being
// typed and keeps the session, ends an evaluation under way, and Ctrl-D ends the prompt.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "temp_registry.h"
#include "terminal_command.h"

namespace korvel::cli::testing {
namespace {

#ifdef KT_SANITIZED_BUILD
constexpr int kPatienceMs = 60000;
#else
constexpr int kPatienceMs = 15000;
#endif

const std::string kPrompt = "korvel> ";

// What the terminal shows once a line typed at the prompt is answered with `value`.
std::string answered(const std::string& value) { return "\r\n" + value + "\r\n" + kPrompt; }
// What it shows once Ctrl-C gives up the line being typed.
const std::string kGivenUp = "^C\r\n" + kPrompt;

// Keys typed at the prompt (or, `evaluating`, while an evaluation runs), then what the terminal
// must show before the next step.
struct Step {
  std::string keys;
  std::string shows;
  bool evaluating = false;
};

// The command starts with `args` and shows `opens`; the steps follow. A command that must end
// with status 0 is then ended by Ctrl-D; `endSignal` names the signal that ends any other.
struct Case {
  const char* rule;
  std::vector<std::string> args;
  std::string opens;
  std::vector<Step> steps;
  int endSignal = 0;
};

const Case kCases[] = {
    // Were "1+" kept, the next line would read 1+x*5 and answer 11.
    {"Ctrl-C gives up the line being typed and keeps the variables",
     {},
     kPrompt,
     {{"x=2\r", answered("2")}, {"1+", "1+"}, {"\x03", kGivenUp}, {"x*5\r", answered("10")}}},
    {"Ctrl-C with the cursor inside the line, and on an empty line",
     {},
     kPrompt,
     {{"y=3\r", answered("3")},
      {"y+", "y+"},
      {"\x1b[D", "\b"},
      {"\x03", kGivenUp},
      {"\x03", kGivenUp},
      {"y\r", answered("3")}}},
    // The up arrow brings back the line before, which evaluates again; a given-up line is not kept.
    {"history",
     {},
     kPrompt,
     {{"w=6\r", answered("6")}, {"w+", "w+"}, {"\x03", kGivenUp}, {"\x1b[A", "w=6"}, {"\r", answered("6")}}},
    // The TEXTs are answered before the prompt opens, and the session goes on from them.
    {"after the TEXTs", {"-i", "z=4"}, "4\r\n" + kPrompt, {{"z*z\r", answered("16")}}},
    // Characters beyond ASCII are edited as characters (a backspace takes the cursor back one
    // column, to the 10th, and clears the rest) and evaluated as the bytes typed: deleting a
    // byte would leave "é" and a stray byte, an unknown name, and the sum would answer 1.
    {"UTF-8 typed",
     {},
     kPrompt,
     {{"\xC3\xA9=3\r", answered("3")},
      {"\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"},
      {"\x7F", "\x1b[10G\x1b[K"},
      {"+1\r", answered("4")}}},
    // The stand-in's "sleep" takes 30 seconds: the command ends at once, by SIGINT, unanswered.
    {"Ctrl-C during an evaluation ends the command",
     {"--automation"},
     kPrompt,
     {{"sleep\r", "sleep\r\n"}, {"\x03", "", true}},
     SIGINT},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.rule; }

class PromptAtATerminal : public automation::testing::TempRegistry, public ::testing::WithParamInterface<Case> {};

TEST_P(PromptAtATerminal, AnswersTheKeysTyped) {
  const Case& c = GetParam();
  if (!c.args.empty() && c.args.front() == "--automation") registerServer(STAND_IN_SERVER);
  TerminalCommand command(c.args);
  std::vector<Step> steps{{"", c.opens}};
  steps.insert(steps.end(), c.steps.begin(), c.steps.end());
  if (c.endSignal == 0) steps.push_back({"\x04", ""});
  std::string shown;
  for (const Step& step : steps) {
    step.evaluating ? command.type(step.keys) : command.typeAtPrompt(step.keys);
    if (step.shows.empty()) continue;
    const std::string got = command.waitFor(step.shows, kPatienceMs);
    shown += got;
    ASSERT_NE(got.find(step.shows), std::string::npos)
        << "after typing " << ::testing::PrintToString(step.keys) << ", the terminal showed:\n"
        << shown;
  }
  const int status = command.wait(kPatienceMs);
  ASSERT_NE(status, -1) << "still running; the terminal showed:\n" << shown;
  if (c.endSignal == 0) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  } else {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.endSignal) << status;
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, PromptAtATerminal, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (const char ch : std::string(info.param.rule)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

}  // namespace
}  // namespace korvel::cli::testing
