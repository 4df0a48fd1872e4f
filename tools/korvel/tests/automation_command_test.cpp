#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "automation/client.h"
#include "automation/registry.h"
#include "temp_registry.h"

namespace {

using automation::testing::run;
using automation::testing::RunResult;

class AutomationMode : public automation::testing::TempRegistry {
protected:
  RunResult korvel(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), KORVEL_COMMAND);
    return run(args, input);
  }
};

// Reports, assignments, definitions, failing evaluations, blanks, odd bytes: every answer of
// the automation mode must be the direct mode's, byte for byte.
const std::vector<std::string> kTexts = {
    "2+3*4",    "(1+2)*(3+4)", "100/15", "1.5*2",   "  7 ",       "",       "abc",    "sin(0)", "-2^2",    "8-3*-2",
    "(1/0)+1",  "(1/0)+(2/0)", "(1+2",   "sqr(-1)", "log(0)",     "0^-1",   "10^400", "x=2+3",  "x*2",     " = 5",
    "f(x)=x*x", "f(3)",        "f(y)=y", "(x)=x",   "g(a b)=a-b", "g(5 2)", "é=1",    "É+1",    "caf\xE9", "1E+20*2",
};

TEST_F(AutomationMode, AnswersExactlyAsTheDirectModeDoes) {
  // The "--" ends the options, so a text such as "-2^2" is taken as a text.
  std::vector<std::string> texts = {"--"};
  texts.insert(texts.end(), kTexts.begin(), kTexts.end());
  std::string lines;
  // The empty text becomes a blank line, which is answered like the others, so both ways of input
  // cover the same table.
  for (const auto& t : kTexts) lines += t + "\n";

  for (const std::vector<std::string>& options : {std::vector<std::string>{"--json"}, std::vector<std::string>{}}) {
    std::vector<std::string> direct = options, automated = options;
    automated.insert(automated.begin(), {"--automation", "--register"});
    direct.insert(direct.end(), texts.begin(), texts.end());
    automated.insert(automated.end(), texts.begin(), texts.end());
    const RunResult expected = korvel(direct);
    const RunResult got = korvel(automated);
    // Comparing the two runs is not enough: if both stopped early with the same status and no
    // output they would still be equal. The fixed 1 shows that evaluation was reached.
    EXPECT_EQ(expected.status, 1);  // some Evaluer fails in the table
    EXPECT_EQ(got.status, expected.status) << got.err;
    EXPECT_EQ(got.out, expected.out);
    EXPECT_EQ(got.err, expected.err);

    // The same texts from standard input, one per line.
    const RunResult expectedLines = korvel(options, lines);
    // No --register here: this run relies on the registration that the automated run above left in
    // the registry.
    std::vector<std::string> fromInput = options;
    fromInput.insert(fromInput.begin(), "--automation");
    const RunResult gotLines = korvel(fromInput, lines);
    EXPECT_EQ(gotLines.status, expectedLines.status);
    EXPECT_EQ(gotLines.out, expectedLines.out);
    EXPECT_EQ(gotLines.err, expectedLines.err);
  }
}

TEST_F(AutomationMode, ReachesWhateverIsRegisteredUnderTheProgrammaticIdentifier) {
  registerServer(STAND_IN_SERVER);
  const RunResult r = korvel({"--automation", "--json", "--", "abcd", "fail"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(
      r.out,
      "{\"text\":\"abcd\",\"result\":4.0,\"display\":\"4\",\"stored\":\"stand-in: abcd\",\"reports\":["
      "{\"FonctionName\":\"StandIn\",\"errDesc\":\"rapport du remplaçant\",\"strExpression\":\"abcd\",\"kind\":null}],"
      "\"error\":null}\n"
      "{\"text\":\"fail\",\"result\":null,\"display\":null,\"stored\":\"fail\",\"reports\":[],"
      "\"error\":{\"kind\":\"overflow\",\"description\":\"stand-in failure\"}}\n");
}

// Input is waiting, yet nothing may reach standard output. The message has to name the registry
// that was searched and both ways to register, regserver and --register.
TEST_F(AutomationMode, WithoutARegistrationItStopsBeforeReadingAnyText) {
  const RunResult r = korvel({"--automation"}, "1+1\n");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("korvel: Zentrix.Expression is not registered in " + registry()), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("regserver "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--register"), std::string::npos) << r.err;
}

// The record names the library by its soname, in the command's own (resolved) library folder, so
// that an upgrade of the library keeps it valid.
TEST_F(AutomationMode, RegisterRecordsTheSonameBesideTheCommand) {
  // Registering and evaluating happen in one run, so the record must be usable as soon as it is
  // written.
  const RunResult r = korvel({"--automation", "--register", "1+1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "2\n");
  const std::filesystem::path soname(KORVEL_LIBRARY);
  char folder[PATH_MAX];
  // Only the folder is resolved. Resolving the whole path could follow the soname to the file
  // behind it, and the comparison below needs the soname kept.
  ASSERT_NE(::realpath(soname.parent_path().c_str(), folder), nullptr);
  const automation::RegistryData data = automation::readRegistry();
  const auto clsid = data.progIds.at("Zentrix.Expression");
  EXPECT_EQ(data.classes.at(clsid).library, (std::filesystem::path(folder) / soname.filename()).string());
}

TEST_F(AutomationMode, AFailedRegisterExitsWithStatusThree) {
  automation::testing::writeFile(registry(), "[broken\n");
  const RunResult r = korvel({"--automation", "--register", "1+1"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("korvel: --register failed: registry file '" + registry() + "', line 1"), std::string::npos)
      << r.err;
  // A registry that cannot be parsed must be left byte for byte as it was, not replaced by a fresh
  // one.
  EXPECT_EQ(automation::testing::readFile(registry()), "[broken\n");
}

}  // namespace
