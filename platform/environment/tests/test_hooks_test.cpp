// The in-memory model's test hooks: refusals by operation name (every call, the n-th only, the
// n-th on), which fail before any effect, and the log of calls, puts and releases.
#include <gtest/gtest.h>

#include "environment/memory_environment.h"
#include "environment/vbide_interfaces.h"
#include "model_test_support.h"

namespace environment {
namespace {

using automation::LateBound;
using automation::Variant;
using testing::handle;
using testing::isFailure;
using testing::statusOf;

// Exercises the hooks through which a test makes the in-memory model refuse operations and records
// what was called on it. Refusals are set by operation name and stay until allowed again;
// late-bound and typed calls both meet them. The log test runs a short edit and a menu change,
// then compares the entries in order, so it also fixes when objects are released.
constexpr std::string_view kModule = "a\r\nb\r\nc\r\nd\r\n";

TEST(TestHooks, RefusalsPickTheirCallsAndHaveNoEffect) {
  struct Case {
    const char* what;
    Refusal when;
    std::string refused;  // one letter per call: R refused, . carried out
  };
  const Case cases[] = {
      {"every call", Refusal::every(), "RRRR"},
      {"the second only", Refusal::only(2), ".R.."},
      {"from the third on", Refusal::from(3), "..RR"},
  };
  for (const Case& c : cases) {
    MemoryEnvironment env;
    // The module must be open before the next line asks for the active pane.
    const auto window = env.openModule("Essai.bas", kModule);
    LateBound module = handle(handle(LateBound(env.vbe()).get("ActiveCodePane")).get("CodeModule"));
    env.refuse("CodeModule.ReplaceLine", c.when);
    std::string seen;
    for (std::int32_t line = 1; line <= 4; ++line) {
      const automation::Status s = statusOf([&] { module.call("ReplaceLine", {line, "x"}); });
      seen += s.ok() ? '.' : 'R';
      if (!s.ok()) {
        EXPECT_TRUE(isFailure(s, vbide::failure::refused)) << c.what;
        EXPECT_NE(module.get("Lines", {line, 1}), Variant("x")) << c.what << ", line " << line;
      }
    }
    EXPECT_EQ(seen, c.refused) << c.what;
    // For two of the cases a fifth call would still be refused, so its success shows that the
    // refusal was lifted.
    env.allow("CodeModule.ReplaceLine");
    EXPECT_TRUE(statusOf([&] { module.call("ReplaceLine", {1, "x"}); }).ok()) << c.what;
  }
}

TEST(TestHooks, RefusalsNameOperationsOfVbide) {
  MemoryEnvironment env;
  // Names are checked when the refusal is set, so a misspelt one fails at once instead of never
  // matching a call.
  EXPECT_THROW(env.refuse("CodeModule.ReplaceLines"), std::invalid_argument);
  EXPECT_THROW(env.refuse("Window.Close="), std::invalid_argument);  // no put of that name
  // Calls are counted from 1, so there is no call 0 to refuse.
  EXPECT_THROW(env.refuse("VBE.ActiveCodePane", Refusal::only(0)), std::invalid_argument);

  // A put and a get of one property are refused apart; typed calls are refused as well.
  env.refuse("CommandBarControl.Caption=");
  LateBound entries = handle(handle(testing::menus(env.vbe()).get("Item", {std::int16_t{11}})).get("Controls"));
  LateBound button = handle(entries.call("Add"));
  EXPECT_TRUE(isFailure(statusOf([&] { button.put("Caption", "x"); }), vbide::failure::refused));
  // The get is carried out although the put is refused, and it shows the caption still empty.
  EXPECT_EQ(button.get("Caption"), Variant(""));
  env.refuse("VBE.CommandBars");
  automation::Ref<vbide::ICommandBars> bars;
  // A typed call reports the refusal in the status it returns, so no exception has to be caught
  // here.
  EXPECT_TRUE(isFailure(env.vbe().query<vbide::IVBE>()->CommandBars(bars), vbide::failure::refused));
  env.allowAll();
  EXPECT_TRUE(env.vbe().query<vbide::IVBE>()->CommandBars(bars));
}

TEST(TestHooks, TheLogHoldsCallsWithTheirArgumentsPutsDeletesAndReleases) {
  MemoryEnvironment env;
  const auto window = env.openModule("Essai.bas", kModule);
  LateBound vbe(env.vbe());
  // Started after the module is opened and the root object is held, so neither leaves an entry.
  env.startLog();
  {
    // The inner scope ends the two handles while the log still runs. The button's release is
    // logged there; the module's is not, as the open window keeps it.
    LateBound module = handle(handle(vbe.get("ActiveCodePane")).get("CodeModule"));
    module.call("ReplaceLine", {2, "\tb"});
    LateBound button =
        handle(handle(handle(testing::menus(env.vbe()).get("Item", {std::int16_t{11}})).get("Controls")).call("Add"));
    button.put("Caption", "Essai");
    button.call("Delete");
  }
  std::vector<std::string> entries;
  for (const LoggedCall& call : env.log()) {
    std::string entry = call.operation;
    for (const std::string& argument : call.arguments) entry += " [" + argument + "]";
    entries.push_back(entry);
  }
  // The Item call with Long 1 and the two releases after Controls come from the menus helper. The
  // temporaries of the chain that adds the button are released last made first, once Add has
  // returned. Left-out optional arguments are logged as Missing.
  EXPECT_EQ(entries, (std::vector<std::string>{
                         "VBE.ActiveCodePane",
                         "CodePane.CodeModule",
                         "CodeModule.ReplaceLine [Long 2] [String \"\tb\"]",
                         "VBE.CommandBars",
                         "CommandBars.Item [Long 1]",
                         "CommandBar.Controls",
                         "release CommandBar",
                         "release CommandBars",
                         "CommandBarControls.Item [Integer 11]",
                         "CommandBarControl.Controls",
                         "CommandBarControls.Add [Missing] [Missing]",
                         "release CommandBarControls",
                         "release CommandBarControl",
                         "release CommandBarControls",
                         "CommandBarControl.Caption= [String \"Essai\"]",
                         "CommandBarControl.Delete [Missing]",
                         "release CommandBarControl",
                     }));

  // The model keeps a pane (which keeps its module) while their window is open.
  env.clearLog();
  // Closing the window drops the model's own references, and the module goes before its pane.
  env.closeModule(*window);
  EXPECT_EQ(env.loggedOperations(), (std::vector<std::string>{"release CodeModule", "release CodePane"}));

  env.stopLog();
  env.clearLog();
  // With the log stopped, neither this call nor the release of its unused result is recorded.
  vbe.get("CommandBars");
  EXPECT_TRUE(env.log().empty());
}

}  // namespace
}  // namespace environment
