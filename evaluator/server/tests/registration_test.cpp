/*
 * Checks what registering the library writes to the registry, that unregistering removes it again,
 * and that the type library loaded from there describes the expected interfaces and classes. Both
 * tests start from an empty temporary registry and register the library themselves. The second
 * compares members by position, so reordering a description fails it even when names and
 * identifiers still match.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "automation/client.h"
#include "automation/registry.h"
#include "zentrix/zentrix.h"
#include "zentrix_test_support.h"

namespace zentrix {
namespace {

using automation::Status;

class Registration : public automation::testing::TempRegistry {};

// Registered by its full file name, the library is recorded under its soname beside it.
TEST_F(Registration, RoundTripOfTheThreeClassesAndTheTypeLibrary) {
  char real[PATH_MAX];
  // Symbolic links are resolved first, so the expected path lies in the directory of the real
  // file.
  ASSERT_NE(::realpath(KORVEL_LIBRARY, real), nullptr);
  const std::string absolute = (std::filesystem::path(real).parent_path() / KORVEL_SONAME).string();
  registerServer(KORVEL_LIBRARY);
  automation::RegistryData data = automation::readRegistry();
  for (const auto& [progId, clsid] : {std::pair{"Zentrix.Expression", expressionClsid},
                                      {"Zentrix.Fonctions", fonctionsClsid},
                                      {"Zentrix.Fonction", fonctionClsid}}) {
    // Stops here when the ProgID is missing, as `at` below would throw.
    ASSERT_EQ(data.progIds.count(progId), 1u) << progId;
    EXPECT_EQ(data.progIds.at(progId), clsid);
    EXPECT_EQ(data.classes.at(clsid).library, absolute);
  }
  EXPECT_EQ(data.typeLibraries.at({libid, 5, 0}), absolute);

  const Status s = automation::unregisterLibrary(KORVEL_LIBRARY);
  ASSERT_TRUE(s.ok()) << s.description();
  data = automation::readRegistry();
  // The registry held nothing else, so after unregistering all three maps must be empty.
  EXPECT_TRUE(data.classes.empty() && data.progIds.empty() && data.typeLibraries.empty());
}

TEST_F(Registration, TheTypeLibraryDescribesEveryMemberInOrder) {
  registerServer(KORVEL_LIBRARY);
  const automation::TypeLibraryInfo* lib = nullptr;
  ASSERT_TRUE(automation::loadTypeLibrary(libid, 5, lib).ok());
  EXPECT_EQ(lib->name, "Zentrix");
  EXPECT_EQ(lib->minor, 0);

  using K = automation::InvokeKind;
  struct Row {
    const char* name;
    automation::DispId id;
    K kind;
  };
  // The put and get of a property share one identifier and differ only in kind. Identifiers count
  // within an interface: 0x68030000 is Expression, Count or nom depending on which one is asked.
  const std::vector<std::pair<automation::Guid, std::vector<Row>>> interfaces = {
      {IExpression::iid,
       {{"Expression", 0x68030000, K::PropertyPut},
        {"Expression", 0x68030000, K::PropertyGet},
        {"Evaluer", 0x60030003, K::Method}}},
      {expressionEventsIid, {{"EvalError", 1, K::Method}}},
      {IFonctions::iid,
       {{"Add", 0x60030001, K::Method},
        {"Item", 0, K::PropertyGet},
        {"Count", 0x68030000, K::PropertyGet},
        {"Remove", 0x60030002, K::Method},
        {"NewEnum", -4, K::PropertyGet}}},
      {IFonction::iid,
       {{"implementation", 0x68030002, K::PropertyPut},
        {"implementation", 0x68030002, K::PropertyGet},
        {"param", 0x68030001, K::PropertyPut},
        {"param", 0x68030001, K::PropertyGet},
        {"nom", 0x68030000, K::PropertyPut},
        {"nom", 0x68030000, K::PropertyGet}}},
  };
  for (const auto& [iid, rows] : interfaces) {
    const automation::InterfaceInfo* info = lib->findInterface(iid);
    ASSERT_NE(info, nullptr) << iid.toString();
    // The sizes must agree before the loop below indexes both lists with the same `i`.
    ASSERT_EQ(info->members.size(), rows.size()) << info->name;
    // The event interface is the only one that is not dual.
    EXPECT_EQ(info->dual, iid != expressionEventsIid) << info->name;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(info->members[i].name, rows[i].name);
      EXPECT_EQ(info->members[i].id, rows[i].id) << rows[i].name;
      EXPECT_EQ(info->members[i].kind, rows[i].kind) << rows[i].name;
      // Only NewEnum, the row with identifier -4, may be hidden.
      EXPECT_EQ(info->members[i].hidden, rows[i].id == -4) << rows[i].name;
    }
  }
  // The lookup needs no null check here, since the loop above has already asserted that this
  // interface exists and has one member.
  for (const auto& p : lib->findInterface(expressionEventsIid)->members[0].params) EXPECT_TRUE(p.byRef) << p.name;

  const automation::ClassInfo* expression = lib->findClass(expressionClsid);
  ASSERT_NE(expression, nullptr);
  // Expression alone is an application object; the two classes checked below can be created but
  // must not carry that flag.
  EXPECT_TRUE(expression->appObject && expression->creatable);
  EXPECT_EQ(expression->defaultInterface, IExpression::iid);
  EXPECT_EQ(expression->defaultEvents, expressionEventsIid);
  for (const auto& clsid : {fonctionClsid, fonctionsClsid}) {
    EXPECT_TRUE(lib->findClass(clsid)->creatable);
    EXPECT_FALSE(lib->findClass(clsid)->appObject);
  }
}

}  // namespace
}  // namespace zentrix
