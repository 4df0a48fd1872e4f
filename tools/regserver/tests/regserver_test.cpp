// The regserver command run as a program: a fixture server registered and unregistered in a
// temporary registry, and the failures and usage errors, which write nothing.
#include <gtest/gtest.h>

#include "automation/registry.h"
#include "panel_ids.h"
#include "temp_registry.h"

namespace automation {
namespace {

using RegserverCommand = testing::TempRegistry;

TEST_F(RegserverCommand, RegistersAndUnregistersALibrary) {
  auto r = testing::run({REGSERVER, PANEL_SERVER});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::string("regserver: registered ") + PANEL_SERVER + " in " + registry() + "\n");
  EXPECT_EQ(readRegistry().classes.count(fixture::panelClsid), 1u);

  r = testing::run({REGSERVER, "--unregister", PANEL_SERVER});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(readRegistry().classes.empty());
}

TEST_F(RegserverCommand, FailuresAndUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{NOT_A_SERVER}, 1, "it has no automation_server_entry entry point"},
      {{folder() + "/missing.so"}, 1, "regserver: cannot find the library '" + folder() + "/missing.so'"},
      {{}, 2, "usage: regserver [--unregister] LIBRARY"},
      {{"--bogus", PANEL_SERVER}, 2, "regserver: unknown option '--bogus'"},
      {{PANEL_SERVER, PANEL_SERVER}, 2, "regserver: one LIBRARY only"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{REGSERVER};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = testing::run(argv);
    EXPECT_EQ(r.status, c.status) << c.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  EXPECT_EQ(testing::readFile(registry()), "");  // nothing was written
}

}  // namespace
}  // namespace automation
