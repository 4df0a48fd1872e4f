// The korvel command run as a user runs it: arguments, standard input, what it writes and its
// exit status.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "command_modes.h"
#include "command_runner.h"

namespace korvel::cli::testing {
namespace {

const std::string kDuplicateKey = "Cette clé est déjà associée à un élément de cette collection";
const std::string kTwoReplaced = "\xEF\xBF\xBD\xEF\xBF\xBD";  // U+FFFD twice

struct Case {
  const char* rule;
  std::vector<std::string> args;
  std::string input;
  std::string out;
  std::string err;
  int status;
};

const Case kCases[] = {
    // One line per text, in the regional number text form.
    {"regional form", {"100/15"}, "", "6,66666666666667\n", "", 0},
    {"texts share one Expression", {"x=2+3", "x*2", "g(a b)=a-b", "g(x 1)"}, "", "5\n10\n0\n4\n", "", 0},
    // A report goes to standard error; the evaluation still gives its value.
    {"report line", {"(1/0)+1"}, "", "1\n", "traiterOpBinaire: Division par zéro: 1/0\n", 0},
    {"reports in order, right side first",
     {"1/0+2/0"},
     "",
     "0\n",
     "traiterOpBinaire: Division par zéro: 2/0\ntraiterOpBinaire: Division par zéro: 1/0\n",
     0},
    {"a report stays on one line", {"1/0\r\n"}, "", "0\n", "traiterOpBinaire: Division par zéro: 1/0\\r\\n\n", 0},
    // A failed Evaluer leaves an empty line, names the failure and sets status 1; later texts
    // are still answered.
    {"failure", {"f(x)=x*x", "F(y)=y", "f(3)"}, "", "0\n\n9\n", "Evaluer: " + kDuplicateKey + "\n", 1},
    // -- ends the options, so texts may begin with "-".
    {"texts after --", {"--", "-2^2", "--5"}, "", "4\n5\n", "", 0},
    // Standard input: one text per line, a trailing CR dropped, an empty line is the empty text,
    // a last line without a line break still counts.
    {"standard input", {}, "100/15\r\nx=3\n\nx+1", "6,66666666666667\n3\n0\n4\n", "", 0},
    {"- among the texts", {"x=4", "-", "x+1"}, "x*x\n", "4\n16\n5\n", "", 0},
    // Bytes that are not UTF-8 are evaluated and written as they came.
    {"invalid UTF-8 passes through", {"1/0\xE9"}, "", "0\n", "traiterOpBinaire: Division par zéro: 1/0\xE9\n", 0},
    // The prompt answers after the TEXTs, shows reports under the result and skips empty lines;
    // the TEXTs' own reports go to standard error, as without the prompt.
    {"prompt",
     {"-i", "x=2", "1/0"},
     "x*3\n\n1/0\n",
     "2\n0\n6\n0\n  traiterOpBinaire: Division par zéro: 1/0\n",
     "traiterOpBinaire: Division par zéro: 1/0\n",
     0},
    // Typed text is UTF-8 for the editor, and a byte that is not UTF-8 is evaluated as it came.
    {"prompt: the bytes typed are the text",
     {"-i"},
     "\xC3\xA9=3\n\xC3\xA9+1\n1/0\xE9\r\n",
     "3\n4\n0\n  traiterOpBinaire: Division par zéro: 1/0\xE9\n",
     "",
     0},
    {"--version", {"--version"}, "", "korvel " KORVEL_VERSION "\n", "", 0},

    {"--json: the example line",
     {"--json", "(1/0)+1"},
     "",
     R"({"text":"(1/0)+1","result":1.0,"display":"1","stored":"0+1","reports":[{"FonctionName":"traiterOpBinaire","errDesc":"Division par zéro","strExpression":"1/0","kind":"division_by_zero"}],"error":null})"
     "\n",
     "",
     0},
    {"--json: a failure",
     {"--json", "f(x)=x", "F(y)=y"},
     "",
     R"({"text":"f(x)=x","result":0.0,"display":"0","stored":"f(x)=x","reports":[],"error":null})"
     "\n"
     R"({"text":"F(y)=y","result":null,"display":null,"stored":"F(y)=y","reports":[],"error":{"kind":"duplicate_key","description":")" +
         kDuplicateKey +
         R"("}})"
         "\n",
     "",
     1},
    // A result that needs all 17 digits reads back to the same double.
    {"--json: exact double",
     {"--json", "1/3"},
     "",
     R"({"text":"1/3","result":0.3333333333333333,"display":"0,333333333333333","stored":"1/3","reports":[],"error":null})"
     "\n",
     "",
     0},
    {"--json: each invalid byte becomes U+FFFD",
     {"--json", "1/0\xE9\xFF"},
     "",
     R"({"text":"1/0)" + kTwoReplaced + R"(","result":0.0,"display":"0","stored":"1/0)" + kTwoReplaced +
         R"(","reports":[{"FonctionName":"traiterOpBinaire","errDesc":"Division par zéro","strExpression":"1/0)" +
         kTwoReplaced +
         R"(","kind":"division_by_zero"}],"error":null})"
         "\n",
     "",
     0},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.rule; }

// The same answers whether the command links Korvel or drives it by dispatch.
class KorvelCommand : public ::testing::TestWithParam<std::tuple<Case, Mode>> {};

TEST_P(KorvelCommand, WritesAndExitsAsExpected) {
  const auto& [c, mode] = GetParam();
  const CommandResult result = runCommand(argumentsIn(mode, c.args), c.input);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(result.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Cases, KorvelCommand,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Mode::Direct, Mode::Automation)),
                         [](const auto& info) { return caseAndModeName(info); });

// A usage error writes nothing on standard output, explains itself and exits with status 2; a
// text taken for an option is told how to give it.
TEST(KorvelCommandUsage, RefusesWhatItCannotUnderstand) {
  const std::string dashHint = "A TEXT that begins with \"-\" goes after --, as in: korvel -- -2^2\n";
  const std::vector<std::pair<std::vector<std::string>, std::string>> usages = {
      {{"-x"}, "The following argument was not expected: -x\n" + dashHint},
      {{"-(1)"}, "The following argument was not expected: -(1)\n" + dashHint},
      {{"1", "--5"}, "The following argument was not expected: --5\n" + dashHint},
      {{"--bogus", "1"}, dashHint},
      {{"--register", "1"}, "--register requires --automation"},
      {{"-i", "-"}, "- reads standard input, which the prompt needs"},
  };
  for (const auto& [args, message] : usages) {
    const CommandResult result = runCommand(args, "");
    EXPECT_EQ(result.status, 2) << args.front();
    EXPECT_EQ(result.out, "") << args.front();
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
  }
}

// The help names what a user cannot guess from the texts alone.
TEST(KorvelCommandUsage, HelpNamesTheBuiltInsAndWhatAnUnknownNameCounts) {
  const CommandResult result = runCommand({"--help"}, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("sin, sqr, cos, log, tan, atn, exp"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("neither a variable nor a function counts 0, without a report"), std::string::npos)
      << result.out;
}

// Without a registration the automation mode cannot start: a message and status 3, no answer.
TEST(KorvelCommandAutomation, UnregisteredLibraryIsASetupFailure) {
  const automation::testing::TemporaryRegistries empty;
  const CommandResult result = runCommand({"--automation", "1+1"}, "");
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err, "");
}

// A pipe's reader gets each answer as soon as its line is read, before the input ends.
TEST(KorvelCommandStream, AnswersEachLineAsItIsRead) {
  PipedCommand command({});
  command.write("1+1\n");
  EXPECT_EQ(command.read(2, 10000), "2\n");
  command.write("3*3\n");
  EXPECT_EQ(command.read(2, 10000), "9\n");
  command.closeInput();
  EXPECT_EQ(command.wait(), 0);
}

}  // namespace
}  // namespace korvel::cli::testing
