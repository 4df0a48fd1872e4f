/*
 * Tests the per-user registry as data and as a text file. Registration and removal go through the
 * panel server, other records are written with `updateRegistry`, and results are read back through
 * `readRegistry` or from the raw text. Further tests cover what the format can hold, how a corrupt
 * file is reported and left alone, and whether two processes writing at once keep each other's
 * changes. The fixture gives each of these a temporary registry, while the path test changes the
 * environment and restores it itself.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>

#include "automation/client.h"
#include "automation/registry.h"
#include "panel_ids.h"
#include "temp_registry.h"

namespace automation {
namespace {

using Registry = testing::TempRegistry;

TEST_F(Registry, RegistrationAndUnregistrationRoundTrip) {
  registerPanelServer();
  RegistryData data = readRegistry();
  // Checked first and fatally, because `operator[]` in the next lines would insert an empty record
  // if the class were missing.
  ASSERT_EQ(data.classes.count(fixture::panelClsid), 1u);
  EXPECT_EQ(data.classes[fixture::panelClsid].library, PANEL_SERVER);
  EXPECT_EQ(data.classes[fixture::panelClsid].threading, "apartment");
  EXPECT_EQ(data.progIds.at("Fixturia.Panel"), fixture::panelClsid);
  EXPECT_EQ(data.progIds.at("Fixturia.Plain"), fixture::plainClsid);
  // Type libraries are keyed by identifier and version together, here 2.1.
  EXPECT_EQ(data.typeLibraries.at({fixture::libid, 2, 1}), PANEL_SERVER);
  EXPECT_EQ(*data.value(fixture::recordKey, "LoadBehavior"), RegistryValue(0u));
  const std::string text = testing::readFile(registry());
  // Looks at the raw file, since a matching error in writing and reading would cancel out in the
  // checks above.
  EXPECT_NE(text.find("[progid Fixturia.Panel]\nclass = \"" + fixture::panelClsid.toString() + "\"\n"),
            std::string::npos)
      << text;

  ASSERT_TRUE(unregisterLibrary(PANEL_SERVER).ok());
  data = readRegistry();
  EXPECT_TRUE(data.classes.empty());
  EXPECT_TRUE(data.progIds.empty());
  EXPECT_TRUE(data.typeLibraries.empty());
  EXPECT_TRUE(data.keys.empty());
}

TEST_F(Registry, UnregistrationLeavesWhatAnotherLibraryTookOver) {
  registerPanelServer();
  constexpr Guid other = guid("{7B2D1F00-0000-4000-8000-0000000000B0}");
  // Another library takes over one program identifier and one class, while the panel's class
  // record still points at the panel server.
  updateRegistry([&](RegistryData& d) {
    d.progIds["Fixturia.Panel"] = other;
    d.classes[other] = ClassRecord{"/elsewhere/other.so", "apartment"};
    d.classes[fixture::plainClsid].library = "/elsewhere/other.so";
  });
  // Removal decides record by record from what each holds now. The records taken over stay,
  // although this library first wrote them, and the panel's class goes.
  ASSERT_TRUE(unregisterLibrary(PANEL_SERVER).ok());
  const RegistryData data = readRegistry();
  EXPECT_EQ(data.progIds.at("Fixturia.Panel"), other);
  EXPECT_EQ(data.classes.count(fixture::plainClsid), 1u);
  EXPECT_EQ(data.classes.count(fixture::panelClsid), 0u);
}

TEST_F(Registry, KeysWithNamedValuesSurviveTheTextForm) {
  // A raw string, so that the backslashes of the key path stand as they are.
  const std::string root = R"(HKEY_CURRENT_USER\Software\Some Host\1.0\Addins\Ardemix.MaConnection)";
  updateRegistry([&](RegistryData& d) {
    d.setValue(root, "FriendlyName", std::string("Zuradid & Tamrin"));
    d.setValue(root, "Description", std::string("Tamrination de la fenetre active"));
    d.setValue(root, "LoadBehavior", 0u);
    d.setValue(root, "CommandLineSafe", 1u);
    d.setValue(root, "SatelliteDllName", std::string());
    // The name contains the separator and quotes; the value contains a tab, a line break, a quote,
    // a backslash and a control character. Written unescaped, several of these would break a
    // line-based format.
    d.setValue(root, "odd name = \"x\"", std::string("tab\there, newline\nthere, quote \" and \\ and \x01"));
    d.setValue(root, "loadbehavior", 4294967295u);  // names ignore case: replaces the value
  });
  const RegistryData data = readRegistry();
  // Seven calls leave six values, because the last one replaces LoadBehavior under another letter
  // case. Its number is the largest that 32 bits hold.
  EXPECT_EQ(data.keys.at(root).size(), 6u);
  EXPECT_EQ(*data.value(root, "LoadBehavior"), RegistryValue(4294967295u));
  EXPECT_EQ(*data.value(root, "FRIENDLYNAME"), RegistryValue(std::string("Zuradid & Tamrin")));
  EXPECT_EQ(*data.value(root, "odd name = \"x\""),
            RegistryValue(std::string("tab\there, newline\nthere, quote \" and \\ and \x01")));
  EXPECT_EQ(*data.value(root, "SatelliteDllName"), RegistryValue(std::string()));
  // Looking up an absent value gives a null pointer instead of throwing, so callers must test it
  // before use.
  EXPECT_EQ(data.value(root, "absent"), nullptr);
  // Formatting, parsing and formatting again must give the same text, or each rewrite could alter
  // records nobody touched.
  EXPECT_EQ(RegistryData::parse(data.format(), "again").format(), data.format());
  // Values keep the order in which they were set: FriendlyName stands before Description, which
  // sorting would reverse.
  EXPECT_NE(testing::readFile(registry()).find("FriendlyName = \"Zuradid & Tamrin\"\nDescription"), std::string::npos);
}

TEST_F(Registry, KeyPathsThatTheTextFormCannotHoldAreRefused) {
  RegistryData d;
  // A key path stands in a section header on one line, where a line break would split it. The
  // error comes when the value is set, before such a path can reach the file.
  for (const char* path : {"", "line\nbreak", " leading", "trailing "}) {
    EXPECT_THROW(d.setValue(path, "x", 1u), Error) << path;
  }
}

TEST_F(Registry, ACorruptFileIsReportedWithItsLineAndNeverOverwritten) {
  const std::string id = fixture::panelClsid.toString();
  struct Case {
    std::string text;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"library = \"/x\"\n", "line 1: a value stands before any section header"},
      {"# note\n\n[class " + id + "\n", "line 3: a section header ends with ']'"},
      {"[class {not-an-id}]\n", "line 1: '{not-an-id}' is not an identifier"},
      {"[widget x]\n", "line 1: unknown section kind 'widget'"},
      {"[class " + id + "]\nthreading = \"apartment\"\n", "line 1: the section has no 'library' value"},
      {"[class " + id + "]\nlibrary = \"/x\"\nlibrary = \"/y\"\n", "line 3: value 'library' appears twice"},
      {"[class " + id + "]\nlibrary = \"/x\nthreading = \"apartment\"\n", "line 2: a quoted text has no closing quote"},
      {"[key K]\nn = 4294967296\n", "line 2: a value is a quoted string or a number"},
      {"[key K]\nn = \"\\q\"\n", "line 2: unknown escape \\q"},
      {"[key K]\nn \"x\"\n", "line 2: expected 'name = value'"},
      {"[progid A.B]\nclass = \"C\"\n", "line 1: 'C' is not a class identifier"},
      {"[typelib " + id + " five]\n", "line 1: a type library section reads"},
      {"[key K]\n[key k]\n", "line 2: key k appears twice"},
  };
  for (const Case& c : cases) {
    testing::writeFile(registry(), c.text);
    try {
      readRegistry();
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const Error& e) {
      EXPECT_EQ(e.code(), code::registryError);
      // Searches for the start of the message instead of comparing it whole, since some expected
      // texts give only its beginning.
      EXPECT_NE(std::string(e.what()).find("registry file '" + registry() + "', " + c.problem), std::string::npos)
          << e.what();
    }
    // Registering has to read the file before changing it, so it fails with the same code, and the
    // text must remain exactly as it was.
    const Status s = registerLibrary(PANEL_SERVER);
    EXPECT_EQ(s.code(), code::registryError);
    EXPECT_EQ(testing::readFile(registry()), c.text);
  }
}

TEST_F(Registry, TwoProcessesRegisteringAtOnceLoseNothing) {
  constexpr int perProcess = 40;
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    // Both children work on the same file. Each update reads, changes and rewrites it, so without
    // exclusion one child could write back a state that lacks the other's latest value.
    children[p] = ::fork();
    if (children[p] == 0) {
      bool ok = true;
      for (int i = 0; i < perProcess && ok; ++i) {
        // `guarded` turns an exception into a `Status`, which keeps it from leaving the child's
        // loop and running on into the test framework.
        ok = guarded([&] {
               updateRegistry(
                   [&](RegistryData& d) { d.setValue("Process " + std::to_string(p), "v" + std::to_string(i), 1u); });
             }).ok();
        // Halfway through, after its value 20, process 0 also registers the library, so a
        // registration competes with the other child's small updates.
        if (p == 0 && i == perProcess / 2) ok = ok && registerLibrary(PANEL_SERVER).ok();
      }
      ::_exit(ok ? 0 : 1);
    }
  }
  // Waits for both children before reading, so the counts below describe the finished file.
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const RegistryData data = readRegistry();
  // All 40 values of each process must be there; a single lost update would lower one of the
  // counts.
  EXPECT_EQ(data.keys.at("Process 0").size(), static_cast<std::size_t>(perProcess));
  EXPECT_EQ(data.keys.at("Process 1").size(), static_cast<std::size_t>(perProcess));
  EXPECT_EQ(data.progIds.count("Fixturia.Panel"), 1u);
}

TEST(RegistryPath, FollowsTheEnvironment) {
  // Copies the text, because the pointer from `getenv` may not survive a later `setenv`, and keeps
  // an unset variable distinct from an empty one.
  const auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto registry = saved("AUTOMATION_REGISTRY"), xdg = saved("XDG_CONFIG_HOME"), home = saved("HOME");
  ::setenv("HOME", "/home/someone", 1);
  ::unsetenv("AUTOMATION_REGISTRY");
  ::unsetenv("XDG_CONFIG_HOME");
  // With HOME alone the path goes through `.config`.
  EXPECT_EQ(registryPath(), "/home/someone/.config/automation/registry");
  ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  // A relative XDG_CONFIG_HOME is ignored, so the result is still the one from HOME.
  EXPECT_EQ(registryPath(), "/home/someone/.config/automation/registry");
  ::setenv("XDG_CONFIG_HOME", "/xdg", 1);
  EXPECT_EQ(registryPath(), "/xdg/automation/registry");
  ::setenv("AUTOMATION_REGISTRY", "/tmp/elsewhere/reg", 1);
  // AUTOMATION_REGISTRY names the file itself, with nothing appended, and wins over an absolute
  // XDG_CONFIG_HOME that is still set.
  EXPECT_EQ(registryPath(), "/tmp/elsewhere/reg");
  // Puts back each variable, or unsets it if it was unset before, so that later tests in the
  // process see the original environment. The checks above are EXPECT, not ASSERT, so a failed one
  // still leads here.
  for (auto [name, value] : {std::pair{"AUTOMATION_REGISTRY", registry}, {"XDG_CONFIG_HOME", xdg}, {"HOME", home}}) {
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
}

}  // namespace
}  // namespace automation
