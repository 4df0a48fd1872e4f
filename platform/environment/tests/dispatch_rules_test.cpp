// The model's objects lay out their arguments themselves: the layer's rules of dispatch hold
// for them as they do for any DispatchObject, with the layer's codes.
#include <gtest/gtest.h>

#include <thread>

#include "environment/memory_environment.h"
#include "model_test_support.h"

namespace environment {
namespace {

using automation::InvokeKind;
using automation::Variant;

// Each row breaks one rule on the same member, apart from the unknown id and the last row, which
// fits and shows that the others fail for their own reason.
TEST(DispatchRules, CallsThatDoNotFitAMemberFailWithTheLayersCodes) {
  MemoryEnvironment env;
  env.openModule("Essai.bas", "a\r\nb\r\n");
  automation::LateBound module =
      testing::handle(testing::handle(automation::LateBound(env.vbe()).get("ActiveCodePane")).get("CodeModule"));
  // Calls go to the object itself, so that the Status of invoke can be read instead of an
  // exception. This is a reference into module, which must stay alive as long as it is used.
  const automation::Ref<automation::Dispatch>& object = module.object();
  automation::DispId lines = 0;
  ASSERT_TRUE(object->idOfName("lInEs", lines));  // letter case ignored
  automation::DispId unknown = 0;
  EXPECT_EQ(object->idOfName("Line", unknown).code(), automation::code::unknownName);

  struct Case {
    const char* what;
    automation::DispId id;
    InvokeKind kind;
    std::vector<Variant> args;
    automation::Code code;
  };
  const Case cases[] = {
      {"no such member", 999, InvokeKind::Method, {}, automation::code::memberNotFound},
      {"a get called as a put", lines, InvokeKind::PropertyPut, {1, 1}, automation::code::wrongInvokeKind},
      {"too many arguments", lines, InvokeKind::PropertyGet, {1, 1, 1}, automation::code::badArgumentCount},
      {"a required one missing", lines, InvokeKind::PropertyGet, {1}, automation::code::badArgumentCount},
      {"a required one omitted",
       lines,
       InvokeKind::PropertyGet,
       {automation::Missing{}, 1},
       automation::code::badArgumentCount},
      {"a get asked for as either", lines, InvokeKind::Method | InvokeKind::PropertyGet, {2, 1}, automation::code::ok},
  };
  // Copied, because invoke takes its arguments as values it may write to, and the table is const.
  for (Case c : cases) {
    Variant result("unchanged");
    const automation::Status s = object->invoke(c.id, c.kind, c.args, result);
    EXPECT_EQ(s.code(), c.code) << c.what << ": " << s.description();
    EXPECT_EQ(result, s ? Variant("b") : Variant("unchanged")) << c.what;
  }

  automation::Status elsewhere;
  std::thread([&] {
    Variant result;
    Variant args[2] = {1, 1};
    // The arguments fit the member, so the calling thread is the only thing wrong. The join comes
    // before elsewhere is read, so the two threads never use it at once.
    elsewhere = object->invoke(lines, InvokeKind::PropertyGet, args, result);
  }).join();
  EXPECT_EQ(elsewhere.code(), automation::code::wrongThread);
}

// A by-reference parameter given a value writes into a copy; the caller's variables change
// only through references.
TEST(DispatchRules, OnlyReferencesReachTheCallersVariables) {
  MemoryEnvironment env;
  env.openModule("Essai.bas", "a\r\nb\r\n")->select(1, 2, 2, 1);
  automation::LateBound pane = testing::handle(automation::LateBound(env.vbe()).get("ActiveCodePane"));
  std::vector<Variant> byValue{0, 0, 0, 0};
  pane.call("GetSelection", byValue);
  EXPECT_EQ(byValue, (std::vector<Variant>{0, 0, 0, 0}));
  Variant endColumn("avant");
  // Only the fourth argument is a reference, so only the end column comes back. The variable held
  // a string and takes the type of what is written, a 32-bit integer.
  pane.call("GetSelection", {0, 0, 0, Variant::byRef(endColumn)});
  EXPECT_EQ(endColumn, Variant(std::int32_t{1}));
}

}  // namespace
}  // namespace environment
