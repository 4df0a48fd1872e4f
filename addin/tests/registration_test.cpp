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

namespace ardemix {
namespace {

using automation::Status;

class Registration : public automation::testing::TempRegistry {
protected:
  // Resolves a path through realpath, so relative parts and symbolic links are gone before it is
  // compared with what the registry holds. A path that cannot be resolved gives an empty string,
  // so a missing file shows up as a failed comparison.
  static std::string absolute(const char* path) {
    char resolved[PATH_MAX];
    return ::realpath(path, resolved) ? std::string(resolved) : std::string();
  }
};

// One full cycle: register, read the registry back, unregister, read it again. The data variable
// is a snapshot, so it must be reassigned after the unregistration; the earlier one would still
// hold the classes.
TEST_F(Registration, ClassesTypeLibraryAndAddInRecordComeAndGoTogether) {
  registerServer(TAMRIN_LIBRARY);
  automation::RegistryData data = automation::readRegistry();
  for (const auto& [progId, clsid] :
       {std::pair{maConnectionProgId, maConnectionClsid}, {udZuradidProgId, udZuradidClsid}}) {
    // The count is asserted first because the next line dereferences the result of find, which
    // would be end() for an identifier that was not registered.
    ASSERT_EQ(data.progIds.count(progId), 1u) << progId;
    EXPECT_EQ(data.progIds.find(progId)->second, clsid);
    EXPECT_EQ(data.classes.at(clsid).library, absolute(TAMRIN_LIBRARY));
  }
  // The key is the library's identifier with its major and minor version, here 1 and 0.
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
  data = automation::readRegistry();
  // Whole maps must be empty, not just free of these entries, so the test also relies on a
  // registry that held nothing before it began.
  EXPECT_TRUE(data.classes.empty() && data.progIds.empty() && data.typeLibraries.empty());
  EXPECT_TRUE(environment::readAddInRecords(data).empty());
}

// The same cycle, driven by a separate program whose exit status and error output are checked. One
// Environment serves both queries, so registeredAddIns must see the removal made by the other
// process after its first answer.
TEST_F(Registration, RegserverRegistersItAndTheEnvironmentListsIt) {
  const automation::testing::RunResult result = automation::testing::run({REGSERVER, TAMRIN_LIBRARY});
  ASSERT_EQ(result.status, 0) << result.err;
  environment::Environment env;
  const std::vector<environment::AddInRecord> listed = env.registeredAddIns();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].displayName, "Zuradid & Tamrin");

  const automation::testing::RunResult undone = automation::testing::run({REGSERVER, "--unregister", TAMRIN_LIBRARY});
  ASSERT_EQ(undone.status, 0) << undone.err;
  EXPECT_TRUE(env.registeredAddIns().empty());
}

TEST_F(Registration, TypeLibraryHoldsExactlyThePublishedMembers) {
  registerServer(TAMRIN_LIBRARY);
  const automation::TypeLibraryInfo* lib = nullptr;
  ASSERT_TRUE(automation::loadTypeLibrary(libid, 1, lib).ok());
  EXPECT_EQ(lib->name, "Ardemix");
  EXPECT_EQ(lib->minor, 0);

  const automation::InterfaceInfo* connection = lib->findInterface(IMaConnection::iid);
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(connection->name, "_MaConnection");
  using K = automation::InvokeKind;
  // Order matters: the rows are compared with the members by index, and the checks below use
  // positions 0 and 2. MenuHandler appears twice under one identifier, told apart only by the kind
  // of call, get or set by reference.
  const struct {
    const char* name;
    automation::DispId id;
    K kind;
  } rows[] = {{"MenuHandler", 0x40030001, K::PropertyGet},
              {"MenuHandler", 0x40030001, K::PropertyPutRef},
              {"AfficheComplement", 0x60030000, K::Method}};
  // Stops the test on a different count, since the loop and the later lookups index members
  // without checking bounds.
  ASSERT_EQ(connection->members.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(connection->members[i].name, rows[i].name);
    EXPECT_EQ(connection->members[i].id, rows[i].id) << rows[i].name;
    EXPECT_EQ(connection->members[i].kind, rows[i].kind) << rows[i].name;
  }
  EXPECT_EQ(connection->members[0].result, automation::VarType::Object);
  const automation::MemberInfo& affiche = connection->members[2];
  ASSERT_EQ(affiche.params.size(), 1u);
  EXPECT_EQ(affiche.params[0].name, "bAffiche");
  EXPECT_EQ(affiche.params[0].type, automation::VarType::Bool);
  EXPECT_TRUE(affiche.params[0].byRef && affiche.params[0].optional);
  EXPECT_EQ(affiche.params[0].defaultValue, automation::Variant(true));
  EXPECT_EQ(affiche.result, automation::VarType::Variant);

  const automation::InterfaceInfo* panel = lib->findInterface(IUDZuradid::iid);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->name, "_UDZuradid");
  EXPECT_TRUE(panel->members.empty());

  // Both tuples must have one type for the list to be deduced; the names decay to const char*, so
  // their different lengths do not matter.
  for (const auto& [clsid, name, iid] : {std::tuple{maConnectionClsid, "MaConnection", IMaConnection::iid},
                                         {udZuradidClsid, "UDZuradid", IUDZuradid::iid}}) {
    const automation::ClassInfo* info = lib->findClass(clsid);
    ASSERT_NE(info, nullptr) << name;
    EXPECT_EQ(info->name, name);
    EXPECT_TRUE(info->creatable);
    EXPECT_FALSE(info->appObject);
    EXPECT_EQ(info->defaultInterface, iid);
  }
}

}  // namespace
}  // namespace ardemix
