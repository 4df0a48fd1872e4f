// The model's tests on a machine where Korvel and Tamrin are registered machine-wide, as the
// packages leave it: the records are in the machine-wide registry that root's processes read,
// and the tests pass all the same, because their registries are their own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "automation/client.h"
#include "automation/registry.h"
#include "temp_registry.h"

namespace {

using automation::RegistryScope;

TEST(MachineWideRegistry, TheModelTestsPassWhateverTheMachineHasRegistered) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "a machine-wide registry is trusted only when it is root's, and only root can make one: run as "
                    "root, as CI does";
  // As root, the fixture hides the machine-wide registry under a mount of this process's own;
  // the machine's stays as it is. The records go there, where root's processes look for them.
  const automation::testing::TemporaryRegistries machine;
  const mode_t mask = ::umask(022);
  for (const char* library : {KORVEL_LIBRARY, TAMRIN_LIBRARY}) {
    const automation::Status registered = automation::registerLibrary(library, RegistryScope::system);
    ASSERT_TRUE(registered.ok()) << registered.description();
  }
  ::umask(mask);
  const auto records = automation::readRegistryFile(RegistryScope::system);
  ASSERT_TRUE(records);
  ASSERT_EQ(automation::registryPath(RegistryScope::system), machine.systemRegistry());
  EXPECT_TRUE(records->progIds.count("Zentrix.Expression"));
  EXPECT_TRUE(records->progIds.count("Ardemix.MaConnection"));
  EXPECT_FALSE(records->keys.empty());

  const auto run = automation::testing::run({ENV_MODEL_TEST, "--gtest_brief=1"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
}

}  // namespace
