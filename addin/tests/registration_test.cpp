// The self-registration of libtamrin.so: Ardemix's classes and type library, and the add-in's
// record that makes the environment list it.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "ardemix.h"
#include "automation/client.h"
#include "automation/registry.h"
#include "environment/addin_record.h"
#include "environment/environment.h"
#include "temp_registry.h"
#include "type_library_text.h"

namespace ardemix {
namespace {

using automation::Status;

// Adds to the temporary registry fixture the one path form in which the tests compare recorded
// library paths.
class Registration : public automation::testing::TempRegistry {
protected:
  // Resolves symbolic links and relative parts through realpath. A path that cannot be resolved
  // gives an empty string, since building a std::string from the null result would be undefined.
  static std::string absolute(const char* path) {
    char resolved[PATH_MAX];
    return ::realpath(path, resolved) ? std::string(resolved) : std::string();
  }
};

TEST_F(Registration, ClassesTypeLibraryAndAddInRecordComeAndGoTogether) {
  registerServer(TAMRIN_LIBRARY);
  automation::RegistryData data = automation::readRegistry();
  // Only the first pair names its type. The list's element type is deduced from it, and the second
  // braces are converted to that type.
  for (const auto& [progId, clsid] :
       {std::pair{maConnectionProgId, maConnectionClsid}, {udZuradidProgId, udZuradidClsid}}) {
    // Stops the test when the ProgID is absent, because the next line dereferences the result of
    // find without checking it.
    ASSERT_EQ(data.progIds.count(progId), 1u) << progId;
    EXPECT_EQ(data.progIds.find(progId)->second, clsid);
    EXPECT_EQ(data.classes.at(clsid).library, absolute(TAMRIN_LIBRARY));
  }
  // The key is the library's identifier with its version, major 1 and minor 0, matching the 1.0 in
  // the type library text below.
  EXPECT_EQ(data.typeLibraries.at({libid, 1, 0}), absolute(TAMRIN_LIBRARY));

  const std::vector<environment::AddInRecord> records = environment::readAddInRecords(data);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].progId, "Ardemix.MaConnection");
  EXPECT_EQ(records[0].displayName, "Zuradid & Tamrin");
  EXPECT_EQ(records[0].description, "Tamrination de la fenetre active");
  EXPECT_EQ(records[0].loadBehaviour, 0u);
  EXPECT_TRUE(records[0].commandLineSafe);
  // Exactly the four values: an empty satellite library or additional key is not written.
  EXPECT_EQ(data.keys.at(environment::addInKey("Ardemix.MaConnection")).size(), 4u);

  const Status s = automation::unregisterLibrary(TAMRIN_LIBRARY);
  ASSERT_TRUE(s.ok()) << s.description();
  // Reads the registry again, so that the checks below see the state after unregistration and not
  // the values fetched before it.
  data = automation::readRegistry();
  // Expects these tables to be wholly empty, not just free of Ardemix's entries, so nothing else
  // may be registered within this test.
  EXPECT_TRUE(data.classes.empty() && data.progIds.empty() && data.typeLibraries.empty());
  EXPECT_TRUE(environment::readAddInRecords(data).empty());
}

TEST_F(Registration, RegserverRegistersItAndTheEnvironmentListsIt) {
  // Registration happens in a separate program here, so the listing below has to come from what
  // that program stored, not from state in this process.
  const automation::testing::RunResult result = automation::testing::run({REGSERVER, TAMRIN_LIBRARY});
  ASSERT_EQ(result.status, 0) << result.err;
  environment::Environment env;
  const std::vector<environment::AddInRecord> listed = env.registeredAddIns();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].displayName, "Zuradid & Tamrin");

  const automation::testing::RunResult undone = automation::testing::run({REGSERVER, "--unregister", TAMRIN_LIBRARY});
  ASSERT_EQ(undone.status, 0) << undone.err;
  // The same Environment object is asked again, so its list must follow the registry and not be
  // kept from the first call.
  EXPECT_TRUE(env.registeredAddIns().empty());
}

// Every interface, member (kind, dispatch identifier, parameters, result) and class, in order.
TEST_F(Registration, TypeLibraryHoldsExactlyThePublishedMembers) {
  registerServer(TAMRIN_LIBRARY);
  const automation::TypeLibraryInfo* lib = nullptr;
  // Must succeed before lib is dereferenced, as it starts out null.
  ASSERT_TRUE(automation::loadTypeLibrary(libid, 1, lib).ok());
  // The comparison is exact, including order, spacing and the final newline. MenuHandler appears
  // twice under 0x40030001 because its get and putref forms share one dispatch identifier.
  EXPECT_EQ(automation::testing::typeLibraryText(*lib), R"(library Ardemix {447BE515-B0D1-11D3-96E6-D923E969BC39} 1.0
interface _MaConnection {447BE516-B0D1-11D3-96E6-D923E969BC39} dispatch
  0x40030001 get MenuHandler() Object
  0x40030001 putref MenuHandler(MenuHandler Object) Empty
  0x60030000 method AfficheComplement(byref optional bAffiche Boolean = Boolean true) Variant
interface _UDZuradid {447BE518-B0D1-11D3-96E6-D923E969BC39} dispatch
class MaConnection {447BE517-B0D1-11D3-96E6-D923E969BC39} Ardemix.MaConnection creatable default {447BE516-B0D1-11D3-96E6-D923E969BC39}
class UDZuradid {447BE519-B0D1-11D3-96E6-D923E969BC39} Ardemix.UDZuradid creatable default {447BE518-B0D1-11D3-96E6-D923E969BC39}
)");
}

}  // namespace
}  // namespace ardemix
