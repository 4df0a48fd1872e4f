// Code panes and modules through automation: the active pane, selections as GetSelection
// reports them, SetSelection's checks, and line operations over a module file that is saved
// back with its hidden lines in place.
#include <gtest/gtest.h>

#include <optional>

#include "environment/memory_environment.h"
#include "environment/vbide_interfaces.h"
#include "model_test_support.h"

namespace environment {
namespace {

using automation::LateBound;
using automation::Ref;
using automation::Variant;
using testing::handle;
using testing::isFailure;
using testing::statusOf;

// Four code lines behind a class header, with a procedure attribute after "Sub A()".
constexpr std::string_view kModule =
    "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\nAttribute VB_Name = \"Essai\"\r\n"
    "Option Explicit\r\nSub A()\r\nAttribute A.VB_Description = \"Essai\"\r\nx = 1\r\nEnd Sub\r\n";
// The hidden parts of kModule, repeated so that expected files can be put together around edited
// code. They must match kModule byte for byte: five header lines here and one attribute below, six
// hidden lines in all.
constexpr std::string_view kHeader =
    "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\nAttribute VB_Name = \"Essai\"\r\n";
constexpr std::string_view kAttribute = "Attribute A.VB_Description = \"Essai\"\r\n";

// Returns the Variant rather than a handle, so that a test can also look at the null object that
// stands for no active pane.
Variant activePane(MemoryEnvironment& env) { return LateBound(env.vbe()).get("ActiveCodePane"); }
// Needs an active pane; without one there is no object to ask for its module.
LateBound activeModule(MemoryEnvironment& env) { return handle(handle(activePane(env)).get("CodeModule")); }

TEST(CodePane, ActiveCodePaneIsTheViewsChoiceAndTheSameObjectWhileTheWindowLives) {
  MemoryEnvironment env;
  const Variant none = activePane(env);
  ASSERT_NE(none.ifObject(), nullptr);
  EXPECT_FALSE(*none.ifObject());

  const auto first = env.openModule("Essai.cls", kModule);
  const auto second = env.openModule("Autre.bas", "x = 2\r\n");
  // Opening the second module made it the active one with no call to setActiveCodeWindow, as its
  // text "x = 2" shows below.
  const Variant pane = activePane(env);
  EXPECT_EQ(activePane(env), pane);
  EXPECT_EQ(handle(pane).get("CodeModule"), handle(activePane(env)).get("CodeModule"));
  EXPECT_EQ(activeModule(env).get("Lines", {1, 1}), Variant("x = 2"));

  env.environment().setActiveCodeWindow(first.get());
  EXPECT_EQ(activeModule(env).get("Lines", {1, 1}), Variant("Option Explicit"));
  EXPECT_EQ(activeModule(env).get("CountOfLines"), Variant(std::int32_t{4}));
  // Clearing the choice and then going back to the second window must yield the pane object handed
  // out before, not a new one for the same window.
  env.environment().setActiveCodeWindow(nullptr);
  EXPECT_FALSE(*activePane(env).ifObject());
  env.environment().setActiveCodeWindow(second.get());
  EXPECT_EQ(activePane(env), pane);

  // Closed, its pane and module answer gone, and there is no active pane until the view says.
  LateBound module = handle(handle(pane).get("CodeModule"));
  // The module was fetched before this, because the pane stops answering as soon as its window is
  // closed.
  env.closeModule(*second);
  // The first module is still open, yet it is not made active in place of the closed one.
  EXPECT_FALSE(*activePane(env).ifObject());
  EXPECT_TRUE(isFailure(statusOf([&] { module.get("Lines", {1, 1}); }), vbide::failure::gone));
  EXPECT_TRUE(isFailure(statusOf([&] { handle(pane).get("CodeModule"); }), vbide::failure::gone));
}

TEST(CodePane, ObjectsThatOutliveTheEnvironmentAnswerGone) {
  // Declared outside the block so that they outlive the environment, and optional because they can
  // be filled only once it exists.
  std::optional<LateBound> vbe, pane, module, menu;
  {
    MemoryEnvironment env;
    env.openModule("Essai.cls", kModule);
    vbe.emplace(env.vbe());
    pane.emplace(handle(vbe->get("ActiveCodePane")));
    module.emplace(handle(pane->get("CodeModule")));
    menu.emplace(handle(testing::menus(env.vbe()).get("Item", {std::int16_t{1}})));
  }
  EXPECT_TRUE(isFailure(statusOf([&] { vbe->get("ActiveCodePane"); }), vbide::failure::gone));
  // The zeros are plain values, not variables that could receive a selection, and the answer is
  // still that the object is gone.
  EXPECT_TRUE(isFailure(statusOf([&] { pane->call("GetSelection", {0, 0, 0, 0}); }), vbide::failure::gone));
  EXPECT_TRUE(isFailure(statusOf([&] { module->get("CountOfLines"); }), vbide::failure::gone));
  EXPECT_TRUE(isFailure(statusOf([&] { menu->get("Caption"); }), vbide::failure::gone));
}

// GetSelection reports start before end, 1-based, into four variables passed by reference.
TEST(CodePane, GetSelection) {
  struct Case {
    const char* what;
    std::int32_t anchorLine, anchorColumn, caretLine, caretColumn;
    std::int32_t expected[4];
  };
  const Case cases[] = {
      {"a caret", 3, 5, 3, 5, {3, 5, 3, 5}},
      {"within a line", 2, 2, 2, 6, {2, 2, 2, 6}},
      {"backward", 4, 2, 2, 4, {2, 4, 4, 2}},
      {"backward within a line", 2, 6, 2, 2, {2, 2, 2, 6}},
      {"ending at column 1", 2, 1, 4, 1, {2, 1, 4, 1}},
  };
  for (const Case& c : cases) {
    MemoryEnvironment env;
    env.openModule("Essai.cls", kModule)->select(c.anchorLine, c.anchorColumn, c.caretLine, c.caretColumn);
    // The first variable starts as a 16-bit integer, to show that it too receives a 32-bit result.
    Variant values[4] = {std::int16_t{0}, 0, 0, 0};
    std::vector<Variant> args;
    // The arguments refer to elements of a fixed array, so they stay valid while args grows.
    for (Variant& v : values) args.push_back(Variant::byRef(v));
    handle(activePane(env)).call("GetSelection", std::move(args));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(values[i], Variant(c.expected[i])) << c.what << ", value " << i;

    // The typed interface must report the same four numbers as the late-bound call.
    std::int32_t typed[4] = {};
    const Ref<vbide::ICodePane> pane = activePane(env).ifObject()->query<vbide::ICodePane>();
    ASSERT_TRUE(pane->GetSelection(typed[0], typed[1], typed[2], typed[3]));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(typed[i], c.expected[i]) << c.what << ", typed value " << i;
  }
}

// SetSelection takes a selection within the module, columns within their lines (counted in
// characters) or just past their end, start before end.
TEST(CodePane, SetSelectionIsChecked) {
  MemoryEnvironment env;
  env.openModule("Essai.bas", "Option Explicit\r\nSub A()\r\n\xC3\xA9t\xC3\xA9 = 1\r\nEnd Sub\r\n");
  LateBound pane = handle(activePane(env));
  struct Case {
    std::vector<Variant> selection;
    automation::Code failure;
  };
  // The accepted cases come first, and the check after the loop relies on it. "Option Explicit"
  // has 15 characters, so column 16 is just past its end and 17 is too far. The module has four
  // lines, and the final line break does not make a fifth. A reversed selection whose ends are
  // both within the module is an invalid argument rather than out of range, and the string "1" is
  // not converted to a number.
  const Case cases[] = {
      {{1, 1, 1, 1}, 0},
      {{2, 3, 4, 8}, 0},
      {{1, 16, 1, 16}, 0},
      {{3, 8, 3, 8}, 0},  // "été = 1" is 7 characters in 9 bytes
      {{3, 9, 3, 9}, vbide::failure::outOfRange.number},
      {{1, 17, 1, 17}, vbide::failure::outOfRange.number},
      {{0, 1, 1, 1}, vbide::failure::outOfRange.number},
      {{1, 1, 5, 1}, vbide::failure::outOfRange.number},
      {{1, 0, 1, 1}, vbide::failure::outOfRange.number},
      {{3, 1, 2, 1}, vbide::failure::invalidArgument.number},
      {{2, 5, 2, 4}, vbide::failure::invalidArgument.number},
      {{"1", 1, 1, 1}, vbide::failure::typeMismatch.number},
  };
  for (const Case& c : cases) {
    const automation::Status s = statusOf([&] { pane.call("SetSelection", c.selection); });
    EXPECT_EQ(s.code(), c.failure) << c.selection[0].debugText() << "," << c.selection[1].debugText() << ","
                                   << c.selection[2].debugText() << "," << c.selection[3].debugText();
  }
  // 3,8 was the last selection accepted, so the refused ones after it changed nothing.
  const Selection kept = env.environment().activeCodeWindow()->selection();
  EXPECT_EQ((std::vector<std::int32_t>{kept.startLine, kept.startColumn, kept.endLine, kept.endColumn}),
            (std::vector<std::int32_t>{3, 8, 3, 8}));
}

// Each edit on the module above, and the file that is saved after it.
TEST(CodeModule, LineOperationsKeepTheHiddenLinesInTheirPlaces) {
  struct Case {
    const char* what;
    std::function<void(LateBound&)> edit;
    std::string saved;
  };
  const std::string header(kHeader), attribute(kAttribute);
  const Case cases[] = {
      {"replace",
       [](LateBound& m) {
         m.call("ReplaceLine", {3, "    x = 2"});
       },
       header + "Option Explicit\r\nSub A()\r\n" + attribute + "    x = 2\r\nEnd Sub\r\n"},
      {"replace by two lines (LF)",
       [](LateBound& m) {
         // The attribute stays behind the first of the new lines, which is still "Sub A()", and
         // "Dim y" follows it. The bare LF divides lines as CR LF does and is saved as CR LF.
         m.call("ReplaceLine", {2, "Sub A()\nDim y"});
       },
       header + "Option Explicit\r\nSub A()\r\n" + attribute + "Dim y\r\nx = 1\r\nEnd Sub\r\n"},
      {"replace by three lines (CR LF)",
       [](LateBound& m) {
         // The empty line in the middle counts as a line of its own and is saved.
         m.call("ReplaceLine", {4, "End Sub\r\n\r\n' fin"});
       },
       header + "Option Explicit\r\nSub A()\r\n" + attribute + "x = 1\r\nEnd Sub\r\n\r\n' fin\r\n"},
      {"insert at the top",
       [](LateBound& m) {
         // The top of the code lies below the header, so the new lines go between the header and
         // "Option Explicit".
         m.call("InsertLines", {1, "' a\r\n' b"});
       },
       header + "' a\r\n' b\r\nOption Explicit\r\nSub A()\r\n" + attribute + "x = 1\r\nEnd Sub\r\n"},
      {"insert after a procedure's attribute",
       [](LateBound& m) {
         // The new line goes after the attribute; placed before it, it would part the attribute
         // from its procedure.
         m.call("InsertLines", {3, "Dim y"});
       },
       header + "Option Explicit\r\nSub A()\r\n" + attribute + "Dim y\r\nx = 1\r\nEnd Sub\r\n"},
      {"append",
       [](LateBound& m) {
         // With four lines, 5 is one past the end and appends.
         m.call("InsertLines", {5, "' fin"});
       },
       header + "Option Explicit\r\nSub A()\r\n" + attribute + "x = 1\r\nEnd Sub\r\n' fin\r\n"},
      {"delete one by default", [](LateBound& m) { m.call("DeleteLines", {3}); },
       header + "Option Explicit\r\nSub A()\r\n" + attribute + "End Sub\r\n"},
      {"delete two",
       [](LateBound& m) {
         // Takes out "Sub A()" itself and "x = 1". The attribute is not deleted with its procedure
         // and then follows "Option Explicit".
         m.call("DeleteLines", {2, 2});
       },
       header + "Option Explicit\r\n" + attribute + "End Sub\r\n"},
      {"a code line that would read as hidden",
       [](LateBound& m) {
         // The saved line gains a leading space. Without it, reading the file back would take the
         // line as hidden, giving seven hidden lines and one code line fewer.
         m.call("ReplaceLine", {3, "Attribute x = 1"});
       },
       header + "Option Explicit\r\nSub A()\r\n" + attribute + " Attribute x = 1\r\nEnd Sub\r\n"},
  };
  for (const Case& c : cases) {
    // A new environment for each case, so that no edit builds on the one before.
    MemoryEnvironment env;
    const auto window = env.openModule("Essai.cls", kModule);
    LateBound module = activeModule(env);
    c.edit(module);
    EXPECT_EQ(window->write(), c.saved) << c.what;
    // Reading the saved text again shows that the six hidden lines and the code are told apart as
    // they were in memory.
    const ModuleFile reread = ModuleFile::read(window->write());
    EXPECT_EQ(reread.hiddenLines().size(), 6u) << c.what;
    EXPECT_EQ(reread.codeLines(), window->module().codeLines()) << c.what;
  }
}

TEST(CodeModule, LinesAndTheirLimits) {
  MemoryEnvironment env;
  const auto window = env.openModule("Essai.cls", kModule);
  LateBound module = activeModule(env);
  // Lines are joined by CR LF, with none after the last.
  EXPECT_EQ(module.get("Lines", {1, 4}), Variant("Option Explicit\r\nSub A()\r\nx = 1\r\nEnd Sub"));
  EXPECT_EQ(module.get("Lines", {std::int16_t{3}, std::int16_t{1}}), Variant("x = 1"));
  // A count of 0 at an existing line is allowed and gives an empty string.
  EXPECT_EQ(module.get("Lines", {2, 0}), Variant(""));

  // A lone carriage return stays in its line; UTF-8 comes back as it went in.
  module.call("ReplaceLine", {1, "a\rb"});
  module.call("ReplaceLine", {2, "\xC3\xA9t\xC3\xA9 = \"\xE2\x82\xAC\""});
  EXPECT_EQ(module.get("Lines", {1, 2}), Variant("a\rb\r\n\xC3\xA9t\xC3\xA9 = \"\xE2\x82\xAC\""));
  EXPECT_EQ(module.get("CountOfLines"), Variant(std::int32_t{4}));

  struct Case {
    const char* member;
    std::vector<Variant> args;
    vbide::ModelFailure failure;
  };
  const Case cases[] = {
      {"Lines", {0, 1}, vbide::failure::outOfRange},         {"Lines", {5, 1}, vbide::failure::outOfRange},
      {"Lines", {4, 2}, vbide::failure::outOfRange},         {"Lines", {1, -1}, vbide::failure::invalidArgument},
      {"Lines", {1.0, 1}, vbide::failure::typeMismatch},     {"ReplaceLine", {5, "x"}, vbide::failure::outOfRange},
      {"ReplaceLine", {1, 2}, vbide::failure::typeMismatch}, {"InsertLines", {0, "x"}, vbide::failure::outOfRange},
      {"InsertLines", {6, "x"}, vbide::failure::outOfRange}, {"DeleteLines", {4, 2}, vbide::failure::outOfRange},
      {"DeleteLines", {0}, vbide::failure::outOfRange},      {"DeleteLines", {1, -1}, vbide::failure::invalidArgument},
  };
  // Taken after the two replacements above, so it holds their text; the refused calls must leave
  // exactly this.
  const std::string before = window->write();
  for (const Case& c : cases)
    EXPECT_TRUE(isFailure(statusOf([&] { module.call(c.member, c.args); }), c.failure))
        << c.member << " " << c.args[0].debugText();
  EXPECT_EQ(window->write(), before);

  window->setReadOnly(true);
  const std::vector<std::pair<const char*, std::vector<Variant>>> edits = {
      {"ReplaceLine", {1, "x"}}, {"InsertLines", {1, "x"}}, {"DeleteLines", {1}}, {"ReplaceLine", {9, "x"}}};
  for (const auto& edit : edits)
    EXPECT_TRUE(isFailure(statusOf([&] { module.call(edit.first, edit.second); }), vbide::failure::readOnly))
        << edit.first;
  EXPECT_EQ(module.get("Lines", {1, 1}), Variant("a\rb"));
  EXPECT_EQ(window->write(), before);
}

TEST(CodeModule, TypedCallsAreTheDispatchCalls) {
  MemoryEnvironment env;
  const auto window = env.openModule("Essai.cls", kModule);
  Ref<vbide::ICodeModule> module;
  ASSERT_TRUE(activePane(env).ifObject()->query<vbide::ICodePane>()->CodeModule(module));
  std::int32_t count = 0;
  ASSERT_TRUE(module->CountOfLines(count));
  EXPECT_EQ(count, 4);
  ASSERT_TRUE(module->ReplaceLine(3, "\tx = 2"));
  ASSERT_TRUE(module->InsertLines(5, "' a\n' b"));
  ASSERT_TRUE(module->DeleteLines(1, 1));
  std::string text;
  ASSERT_TRUE(module->Lines(1, 5, text));
  EXPECT_EQ(text, "Sub A()\r\n\tx = 2\r\nEnd Sub\r\n' a\r\n' b");
  EXPECT_TRUE(isFailure(module->Lines(6, 1, text), vbide::failure::outOfRange));
  EXPECT_EQ(text, "Sub A()\r\n\tx = 2\r\nEnd Sub\r\n' a\r\n' b");  // untouched by the failure
}

}  // namespace
}  // namespace environment
