/*
 * Drives the function store and its records through late-bound calls and checks the results and
 * errors that come back. The fixture registers the library in a temporary registry, creates the
 * store by its ProgID and keeps it in `store`. Tests fill it by name through `add`, then read it
 * through `item` and `enumerate`, which invoke by dispatch identifier. One test also reads a
 * record through the typed interfaces, and another creates a record without using the store.
 */
#include <gtest/gtest.h>

#include "automation/late_bound.h"
#include "zentrix/zentrix.h"
#include "zentrix_test_support.h"

namespace zentrix {
namespace {

using automation::Error;
using automation::InvokeKind;
using automation::LateBound;
using automation::Ref;
using automation::Variant;

class FonctionsServer : public testing::Registered {
protected:
  void SetUp() override {
    // The base registers the library, which has to happen before the ProgID below can be resolved.
    Registered::SetUp();
    store = LateBound::create("Zentrix.Fonctions");
  }
  void TearDown() override {
    // The store is released while its registration still exists, in the reverse order of the
    // setup.
    store.reset();
    Registered::TearDown();
  }

  // Adds a function with the fixed parameter list "(x)" and returns the record that Add hands
  // back, so a test can go on to change it.
  LateBound add(const std::string& nom, const std::string& implementation = "x") {
    std::string param = "(x)";
    Variant a(nom), b(param), c(implementation);
    const Variant added = store->call("Add", {Variant::byRef(a), Variant::byRef(b), Variant::byRef(c)});
    EXPECT_EQ(a, Variant(nom));  // by reference, left unchanged
    return LateBound(added.ifObject()->query<automation::Dispatch>());
  }

  std::vector<std::string> enumerate() {
    Variant result;
    EXPECT_TRUE(store->object()->invoke(dispid::newEnum, InvokeKind::PropertyGet, {}, result).ok());
    const auto records = result.ifObject()->query<automation::EnumVariant>();
    std::vector<std::string> noms;
    // `next` returns false once the records run out, so an empty store gives an empty list.
    for (Variant v; records->next(v);)
      noms.push_back(*LateBound(v.ifObject()->query<automation::Dispatch>()).get("nom").ifString());
    return noms;
  }

  // Returns the name of the record found, not the record. A failed status becomes an Error, which
  // lets the tests expect a throw.
  Variant item(Variant key) {
    Variant result;
    const automation::Status s = store->object()->invoke(dispid::item, InvokeKind::PropertyGet, {&key, 1}, result);
    if (!s) throw Error(s);
    return LateBound(result.ifObject()->query<automation::Dispatch>()).get("nom");
  }

  // Empty until SetUp, because the fixture is constructed before the library is registered.
  std::optional<LateBound> store;
};

TEST_F(FonctionsServer, EnumerationYieldsTheRecordsInInsertionOrder) {
  EXPECT_TRUE(enumerate().empty());
  add("f");
  add("g");
  add("h");
  EXPECT_EQ(store->get("Count"), Variant(std::int32_t{3}));
  EXPECT_EQ(enumerate(), (std::vector<std::string>{"f", "g", "h"}));
  // Keys ignore case, so "F" removes "f"; added again, it goes to the end instead of its old
  // place.
  store->call("Remove", {"F"});
  add("f");
  EXPECT_EQ(enumerate(), (std::vector<std::string>{"g", "h", "f"}));
}

TEST_F(FonctionsServer, ItemTakesAKeyTextAndTurnsANumberIntoOne) {
  for (const char* nom : {"1", "-3", "2,5", "0", "100000000000000000000", "0,1"}) add(nom);
  struct Case {
    Variant key;
    const char* nom;
  };
  // Numbers are looked up by their regional text: 2.5 finds "2,5", -0.0 finds "0" without a sign,
  // and 1e20 finds all 21 digits with no exponent.
  const std::vector<Case> cases = {
      {std::int16_t{1}, "1"}, {std::int32_t{1}, "1"}, {1.0, "1"},  {-3.0, "-3"},
      {2.5, "2,5"},           {2.5f, "2,5"},          {-0.0, "0"}, {1e20, "100000000000000000000"},
      {0.1, "0,1"},           {"2,5", "2,5"},
  };
  for (const Case& c : cases) EXPECT_EQ(item(c.key), Variant(c.nom)) << c.key.debugText();

  // Item is the default member, so a late-bound client may call it by either name.
  EXPECT_EQ(LateBound(store->get("Item", {2.5}).ifObject()->query<automation::Dispatch>()).get("nom"), Variant("2,5"));
  store->call("Remove", {std::int32_t{1}});
  EXPECT_THROW(item(std::int32_t{1}), Error);
  try {
    item(true);
    // Reached only if nothing was thrown; without it an accepted Boolean would pass unnoticed.
    ADD_FAILURE() << "a Boolean key was accepted";
  } catch (const Error& e) {
    EXPECT_EQ(e.code(), automation::code::typeMismatch);
  }
}

TEST_F(FonctionsServer, StoreFailuresCarryKorvelsCodes) {
  add("f");
  const auto expectFailure = [](auto&& call, automation::Code code, const char* description) {
    try {
      call();
      ADD_FAILURE() << "no error for " << description;
    } catch (const Error& e) {
      EXPECT_EQ(e.code(), code);
      EXPECT_STREQ(e.what(), description);
    }
  };
  expectFailure([&] { add("F"); }, code::duplicateKey, "Cette clé est déjà associée à un élément de cette collection");
  expectFailure([&] { item("g"); }, code::invalidArgument, "Argument ou appel de procédure incorrect");
  expectFailure([&] { store->call("Remove", {"g"}); }, code::invalidArgument,
                "Argument ou appel de procédure incorrect");
  // The refused Add and Remove calls left the single record in place.
  EXPECT_EQ(store->get("Count"), Variant(std::int32_t{1}));
}

TEST_F(FonctionsServer, ItemHandsOutTheStoredRecordItself) {
  // The change is made on the record returned by Add and read back through Item, so both must give
  // the same object.
  add("f", "x*2").put("implementation", "x*3");
  LateBound found(store->get("Item", {"F"}).ifObject()->query<automation::Dispatch>());
  EXPECT_EQ(found.get("implementation"), Variant("x*3"));
  found.put("nom", "renamed");
  EXPECT_EQ(item("f"), Variant("renamed"));  // found under its old key, showing its new name
  EXPECT_THROW(item("renamed"), Error);

  const auto typed = store->object().query<IFonctions>();
  Ref<IFonction> record;
  ASSERT_TRUE(typed->Item("f", record).ok());
  std::string param;
  ASSERT_TRUE(record->param(param).ok());
  EXPECT_EQ(param, "(x)");
}

TEST_F(FonctionsServer, AFonctionStandsOnItsOwn) {
  LateBound fonction = LateBound::create("Zentrix.Fonction");
  EXPECT_EQ(fonction.get("nom"), Variant(""));
  // Member names ignore case too: "NOM" writes what "nom" reads.
  fonction.put("NOM", "g");
  fonction.put("param", "(a b)");
  EXPECT_EQ(fonction.get("nom"), Variant("g"));
  EXPECT_EQ(fonction.get("Param"), Variant("(a b)"));
}

}  // namespace
}  // namespace zentrix
