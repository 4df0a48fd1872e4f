// The stores: keyed without regard to case, kept in insertion order, sharing their records.
#include <gtest/gtest.h>

#include "korvel/error.h"
#include "korvel/fonctions.h"
#include "stores.h"

namespace korvel {
namespace {

// Runs the callable and hands back the kind of the Error it throws. If nothing is thrown,
// ADD_FAILURE marks the test failed without stopping it, and the OutOfMemory returned then is a
// kind no caller here expects. Other exception types pass through to the test framework.
template <class F>
ErrorKind kindThrownBy(F&& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.kind();
  }
  ADD_FAILURE() << "no error";
  return ErrorKind::OutOfMemory;
}

// Reads each record's current nom rather than the key it was stored under, so a renamed record
// shows its new name at its old place.
std::vector<std::string> names(const Fonctions& store) {
  std::vector<std::string> out;
  for (const auto& f : store.NewEnum()) out.push_back(f->nom());
  return out;
}

TEST(Fonctions, NewStoreIsEmpty) {
  Fonctions store;
  EXPECT_EQ(store.Count(), 0);
  EXPECT_TRUE(store.NewEnum().empty());
}

TEST(Fonctions, AbsentKeysFailWithInvalidArgument) {
  Fonctions store;
  EXPECT_EQ(kindThrownBy([&] { store.Item("f"); }), ErrorKind::InvalidArgument);
  EXPECT_EQ(kindThrownBy([&] { store.Remove("f"); }), ErrorKind::InvalidArgument);
}

TEST(Fonctions, DuplicateKeyIgnoringCaseKeepsTheFirstRecord) {
  Fonctions store;
  const auto first = store.Add("f", "(x)", "x*x");
  EXPECT_EQ(kindThrownBy([&] { store.Add("F", "(y)", "y"); }), ErrorKind::DuplicateKey);
  EXPECT_EQ(store.Count(), 1);
  EXPECT_EQ(store.Item("F"), first);
  EXPECT_EQ(first->nom(), "f");
}

TEST(Fonctions, InsertionOrderAndReAddingGoesLast) {
  Fonctions store;
  store.Add("a", "()", "1");
  store.Add("b", "()", "2");
  store.Add("c", "()", "3");
  EXPECT_EQ(names(store), (std::vector<std::string>{"a", "b", "c"}));
  // Removing under the other case must free both key and place: the second Add of "a" neither
  // throws DuplicateKey nor returns to the front.
  store.Remove("A");
  store.Add("a", "()", "1");
  EXPECT_EQ(names(store), (std::vector<std::string>{"b", "c", "a"}));
}

TEST(Fonctions, RecordsAreSharedAndKeysFixedAtAdd) {
  Fonctions store;
  store.Add("1", "()", "7");
  store.Add("f", "(x)", "x");
  EXPECT_EQ(store.Item("1")->implementation(), "7");  // a number is a key like any text
  // Renaming touches the record only. The key stays "f", so a lookup of "g" still throws.
  store.Item("f")->setNom("g");
  EXPECT_EQ(store.Item("f")->nom(), "g");
  EXPECT_EQ(kindThrownBy([&] { store.Item("g"); }), ErrorKind::InvalidArgument);
  EXPECT_EQ(names(store), (std::vector<std::string>{"1", "g"}));
  store.Item("F")->setImplementation("x+1");
  EXPECT_EQ(store.NewEnum()[1]->implementation(), "x+1");
}

// A name that is not its own folded key is found by that key, whichever of the two came first.
TEST(Fonctions, KeysThatDifferFromTheirNamesAreDuplicatesBothWays) {
  const std::pair<std::string, std::string> cases[] = {{"F", "f"}, {"f", "F"}, {"DÉJÀ", "déjà"}, {"déjà", "Déjà"}};
  for (const auto& pair : cases) {
    const std::string& first = pair.first;
    const std::string& second = pair.second;
    Fonctions store;
    store.Add("a", "()", "1");
    const auto record = store.Add(first, "()", "2");
    EXPECT_EQ(kindThrownBy([&] { store.Add(second, "()", "3"); }), ErrorKind::DuplicateKey) << first;
    EXPECT_EQ(store.Item(second), record) << first;
    store.Remove(second);
    EXPECT_EQ(kindThrownBy([&] { store.Item(first); }), ErrorKind::InvalidArgument) << first;
    EXPECT_EQ(store.Add(second, "()", "4")->nom(), second);
    EXPECT_EQ(names(store), (std::vector<std::string>{"a", second}));
  }
}

// The keys stay those of the names as added, also once another record has gone: a renamed
// record is found by its old name, and its new name is free for another record.
TEST(Fonctions, KeysOfRenamedRecordsOutliveARemoval) {
  Fonctions store;
  const auto f = store.Add("f", "(x)", "x");
  const auto upper = store.Add("U", "()", "1");
  store.Add("b", "()", "2");
  f->setNom("g");
  upper->setNom("v");
  store.Remove("b");
  EXPECT_EQ(store.Item("F"), f);
  EXPECT_EQ(store.Item("u"), upper);
  EXPECT_EQ(kindThrownBy([&] { store.Item("g"); }), ErrorKind::InvalidArgument);
  EXPECT_EQ(kindThrownBy([&] { store.Item("v"); }), ErrorKind::InvalidArgument);
  const auto g = store.Add("g", "()", "3");
  EXPECT_EQ(store.Item("G"), g);
  EXPECT_EQ(kindThrownBy([&] { store.Add("f", "()", "4"); }), ErrorKind::DuplicateKey);
  store.Remove("f");
  EXPECT_EQ(names(store), (std::vector<std::string>{"v", "g"}));
  EXPECT_EQ(store.Item("U"), upper);
}

TEST(Memoires, AbsentKeyYieldsNothingAndLookupIgnoresCase) {
  detail::Memoires store;
  // Absence is a null result here, where Fonctions::Item throws; Remove throws in both stores.
  EXPECT_EQ(store.Item("a"), nullptr);
  store.Add("a", 2);
  const auto found = store.Item("A");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Variable(), "a");
  EXPECT_EQ(found->Valeur(), 2);
  EXPECT_EQ(kindThrownBy([&] { store.Add("A", 3); }), ErrorKind::DuplicateKey);
  EXPECT_EQ(kindThrownBy([&] { store.Remove("b"); }), ErrorKind::InvalidArgument);
  EXPECT_EQ(store.Count(), 1);
}

// ASCII letters and the accented Latin letters of U+00C0 to U+017F fold; the rest stays.
TEST(FoldKey, FoldsAsciiAndAccentedLatinLetters) {
  const std::pair<const char*, const char*> same[] = {
      {"ABC", "abc"}, {"É", "é"}, {"À", "à"}, {"Ç", "ç"},       {"Œ", "œ"},         {"Ÿ", "ÿ"},
      {"Ĳ", "ĳ"},     {"Ł", "ł"}, {"Ž", "ž"}, {"DÉJÀ", "déjà"}, {"Ñandú", "ñANDÚ"},
  };
  for (const auto& [a, b] : same) EXPECT_EQ(detail::foldKey(a), detail::foldKey(b)) << a << " " << b;
  // × (U+00D7) and ÷ (U+00F7) lie 0x20 apart, just like À and à, so folding by offset alone would
  // merge them. İ is inside the folded range yet must not become a plain i.
  const std::pair<const char*, const char*> apart[] = {
      {"×", "÷"}, {"ß", "ss"}, {"İ", "i"}, {"e", "é"}, {"Ω", "ω"},
  };
  for (const auto& [a, b] : apart) EXPECT_NE(detail::foldKey(a), detail::foldKey(b)) << a << " " << b;
  EXPECT_EQ(detail::foldKey("\xC3"), "\xC3");            // a lone lead byte passes through
  // 0xC9 looks like a UTF-8 lead byte, but "t" is no continuation byte, so the pair isn't folded
  // as a letter.
  EXPECT_EQ(detail::foldKey("\xC9t\xE9"), "\xC9t\xE9");  // Windows-1252 bytes are bytes
}

}  // namespace
}  // namespace korvel
