/*
 * Checks what registering Korvel's library records and that unregistering removes it, and pins the
 * type library's full description as text. Both tests start by calling registerServer in a
 * temporary registry; one then reads the registry data directly, the other loads the type library
 * by identifier and major version.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "automation/client.h"
#include "automation/registry.h"
#include "type_library_text.h"
#include "zentrix/zentrix.h"
#include "zentrix_test_support.h"

namespace zentrix {
namespace {

using automation::Status;

// Derives from TempRegistry rather than Registered, so each test makes the registration call
// itself.
class Registration : public automation::testing::TempRegistry {};

// Registered by its full file name, the library is recorded under its soname beside it.
TEST_F(Registration, RoundTripOfTheThreeClassesAndTheTypeLibrary) {
  char real[PATH_MAX];
  ASSERT_NE(::realpath(KORVEL_LIBRARY, real), nullptr);
  // Symbolic links are resolved first, then the file name is swapped for the soname: a library
  // resolved to /x/real.so is expected as /x/ followed by KORVEL_SONAME.
  const std::string absolute = (std::filesystem::path(real).parent_path() / KORVEL_SONAME).string();
  registerServer(KORVEL_LIBRARY);
  automation::RegistryData data = automation::readRegistry();
  for (const auto& [progId, clsid] : {std::pair{"Zentrix.Expression", expressionClsid},
                                      {"Zentrix.Fonctions", fonctionsClsid},
                                      {"Zentrix.Fonction", fonctionClsid}}) {
    // Ends the test here when the ProgID is missing, because at() below would throw.
    ASSERT_EQ(data.progIds.count(progId), 1u) << progId;
    EXPECT_EQ(data.progIds.at(progId), clsid);
    EXPECT_EQ(data.classes.at(clsid).library, absolute);
  }
  // The key is identifier, major, minor, so this looks up version 5.0.
  EXPECT_EQ(data.typeLibraries.at({libid, 5, 0}), absolute);

  const Status s = automation::unregisterLibrary(KORVEL_LIBRARY);
  ASSERT_TRUE(s.ok()) << s.description();
  // The earlier data is a snapshot from before unregistering, so the registry is read again.
  data = automation::readRegistry();
  EXPECT_TRUE(data.classes.empty() && data.progIds.empty() && data.typeLibraries.empty());
}

// Every interface, member (kind, dispatch identifier, parameters, result) and class, in order.
TEST_F(Registration, TheTypeLibraryDescribesEveryMemberInOrder) {
  registerServer(KORVEL_LIBRARY);
  const automation::TypeLibraryInfo* lib = nullptr;
  ASSERT_TRUE(automation::loadTypeLibrary(libid, 5, lib).ok());
  // The whole text is compared, so a renamed, reordered or renumbered member fails the test. A
  // property's put and get are two lines with one dispatch identifier, such as 0x68030000 for
  // Expression.
  EXPECT_EQ(automation::testing::typeLibraryText(*lib), R"(library Zentrix {CD74C9EC-CCB8-11D2-904B-0000C91A4B46} 5.0
interface _Expression {9CBC1F53-ACB3-11D3-B4C9-00105AB0D2BD} dual
  0x68030000 put Expression(text String) Empty
  0x68030000 get Expression() String
  0x60030003 method Evaluer() Double
interface __Expression {9CBC1F54-ACB3-11D3-B4C9-00105AB0D2BD} dispatch
  1 method EvalError(byref FonctionName String, byref errDesc String, byref strExpression String) Empty
interface _Fonction {9CBC1F51-ACB3-11D3-B4C9-00105AB0D2BD} dual
  0x68030002 put implementation(text String) Empty
  0x68030002 get implementation() String
  0x68030001 put param(text String) Empty
  0x68030001 get param() String
  0x68030000 put nom(text String) Empty
  0x68030000 get nom() String
interface _Fonctions {9CBC1F52-ACB3-11D3-B4C9-00105AB0D2BD} dual
  0x60030001 method Add(byref nom String, byref param String, byref implementation String) Object
  0 get Item(byref nom String) Object
  0x68030000 get Count() Long
  0x60030002 method Remove(byref nom String) Empty
  -4 get NewEnum() Object hidden
class Expression {CD74C9F3-CCB8-11D2-904B-0000C91A4B46} Zentrix.Expression creatable application default {9CBC1F53-ACB3-11D3-B4C9-00105AB0D2BD} events {9CBC1F54-ACB3-11D3-B4C9-00105AB0D2BD}
class Fonction {E1E875F8-537A-11D3-AB14-444553540000} Zentrix.Fonction creatable default {9CBC1F51-ACB3-11D3-B4C9-00105AB0D2BD}
class Fonctions {E1E875FA-537A-11D3-AB14-444553540000} Zentrix.Fonctions creatable default {9CBC1F52-ACB3-11D3-B4C9-00105AB0D2BD}
)");
}

}  // namespace
}  // namespace zentrix
