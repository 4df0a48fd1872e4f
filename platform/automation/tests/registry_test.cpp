/*
 * Checks what the registry holds after updates, registrations and failures, both as parsed data
 * and as text on disk. The fixture tests start from a temporary registry: they change it through
 * updateRegistry, a library registration or a raw writeFile, then parse it again with readRegistry
 * or compare its bytes. Two of them fork, so that a writer can die mid-write or two writers can
 * compete for one file. The last two tests use no fixture, so the one that sets environment
 * variables has to restore them itself.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>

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
  // Stops here if the class is missing: operator[] below would insert an empty record, and the
  // failure would read as a wrong library.
  ASSERT_EQ(data.classes.count(fixture::panelClsid), 1u);
  EXPECT_EQ(data.classes[fixture::panelClsid].library, PANEL_SERVER);
  EXPECT_EQ(data.classes[fixture::panelClsid].threading, "apartment");
  EXPECT_EQ(data.progIds.at("Fixturia.Panel"), fixture::panelClsid);
  EXPECT_EQ(data.progIds.at("Fixturia.Plain"), fixture::plainClsid);
  EXPECT_EQ(data.typeLibraries.at({fixture::libid, 2, 1}), PANEL_SERVER);
  EXPECT_EQ(*data.value(fixture::recordKey, "LoadBehavior"), RegistryValue(0u));
  const std::string text = testing::readFile(registry());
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
  // Two kinds of takeover: the programmatic identifier now names another class, while the plain
  // class keeps its identifier but names another library. Unregistering must spare both and still
  // remove the panel class, whose record is untouched.
  updateRegistry([&](RegistryData& d) {
    d.progIds["Fixturia.Panel"] = other;
    d.classes[other] = ClassRecord{"/elsewhere/other.so", "apartment"};
    d.classes[fixture::plainClsid].library = "/elsewhere/other.so";
  });
  ASSERT_TRUE(unregisterLibrary(PANEL_SERVER).ok());
  const RegistryData data = readRegistry();
  EXPECT_EQ(data.progIds.at("Fixturia.Panel"), other);
  EXPECT_EQ(data.classes.count(fixture::plainClsid), 1u);
  EXPECT_EQ(data.classes.count(fixture::panelClsid), 0u);
}

TEST_F(Registry, KeysWithNamedValuesSurviveTheTextForm) {
  const std::string root = R"(HKEY_CURRENT_USER\Software\Some Host\1.0\Addins\Ardemix.MaConnection)";
  updateRegistry([&](RegistryData& d) {
    d.setValue(root, "FriendlyName", std::string("Zuradid & Tamrin"));
    d.setValue(root, "Description", std::string("Tamrination de la fenetre active"));
    d.setValue(root, "LoadBehavior", 0u);
    d.setValue(root, "CommandLineSafe", 1u);
    d.setValue(root, "SatelliteDllName", std::string());
    // The name itself holds spaces, an equals sign and quotes, so written without escapes it would
    // be split in the wrong place.
    d.setValue(root, "odd name = \"x\"", std::string("tab\there, newline\nthere, quote \" and \\ and \x01"));
    d.setValue(root, "loadbehavior", 4294967295u);  // names ignore case: replaces the value
  });
  const RegistryData data = readRegistry();
  // Seven calls leave six values, because "loadbehavior" replaced "LoadBehavior". Its 4294967295
  // is the largest number 32 bits hold; the corrupt-file cases below refuse the next one up.
  EXPECT_EQ(data.keys.at(root).size(), 6u);
  EXPECT_EQ(*data.value(root, "LoadBehavior"), RegistryValue(4294967295u));
  EXPECT_EQ(*data.value(root, "FRIENDLYNAME"), RegistryValue(std::string("Zuradid & Tamrin")));
  EXPECT_EQ(*data.value(root, "odd name = \"x\""),
            RegistryValue(std::string("tab\there, newline\nthere, quote \" and \\ and \x01")));
  EXPECT_EQ(*data.value(root, "SatelliteDllName"), RegistryValue(std::string()));
  EXPECT_EQ(data.value(root, "absent"), nullptr);
  EXPECT_EQ(RegistryData::parse(data.format(), "again").format(), data.format());
  // Description follows FriendlyName although it sorts before it: values are written in the order
  // they were set.
  EXPECT_NE(testing::readFile(registry()).find("FriendlyName = \"Zuradid & Tamrin\"\nDescription"), std::string::npos);
}

TEST_F(Registry, KeyPathsThatTheTextFormCannotHoldAreRefused) {
  RegistryData d;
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
      EXPECT_NE(std::string(e.what()).find("registry file '" + registry() + "', " + c.problem), std::string::npos)
          << e.what();
    }
    // Registration meets the same error but returns it as a Status instead of throwing, and must
    // leave the unreadable text byte for byte.
    const Status s = registerLibrary(PANEL_SERVER);
    EXPECT_EQ(s.code(), code::registryError);
    EXPECT_EQ(testing::readFile(registry()), c.text);
  }
}

// The file opens with its format and closes with its count of records, so that no cut, not even
// one at a line's end that leaves whole records, reads as a shorter registry.
TEST_F(Registry, AFileCutAnywhereIsRefusedNamingIt) {
  registerPanelServer();
  updateRegistry([](RegistryData& d) { d.setValue("Settings", "name", std::string("value")); });
  const std::string text = testing::readFile(registry());
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "# automation registry, format 2\n");
  const std::string closing =
      "\n# end of the registry: 9 records\n";  // 3 classes, 3 identifiers, 1 type library, 2 keys
  ASSERT_GE(text.size(), closing.size());
  EXPECT_EQ(text.substr(text.size() - closing.size()), closing);
  EXPECT_EQ(RegistryData::parse(text, "whole").format(), text);
  // The last pass drops only the final line feed. The first ones leave just part of the opening
  // line, which must not pass for a file of the earlier format.
  for (std::size_t n = 1; n < text.size(); ++n) {
    EXPECT_THROW(RegistryData::parse(text.substr(0, n), "cut"), Error) << "cut after " << n << " bytes";
  }

  // The cut falls between two sections, so the records left are whole and only the missing closing
  // line gives it away.
  const std::string cut = text.substr(0, text.find("[key Settings]"));
  const std::string recount = text.substr(0, text.size() - closing.size()) + "\n# end of the registry: 6 records\n";
  const std::string cutShort = "registry file '" + registry() + "' is cut short: ";
  for (const auto& [file, problem] :
       {std::pair{cut, cutShort + "it does not end with its closing line '# end of the registry: N records'"},
        {recount, cutShort + "its closing line counts 6 records, the file holds 9"}}) {
    testing::writeFile(registry(), file);
    try {
      readRegistry();
      ADD_FAILURE() << "accepted: " << file;
    } catch (const Error& e) {
      EXPECT_EQ(e.code(), code::registryError);
      EXPECT_EQ(e.what(), problem);
    }
    const Status s = registerLibrary(PANEL_SERVER);
    EXPECT_EQ(s.description(), problem);
    EXPECT_EQ(testing::readFile(registry()), file);
  }
}

// A file without the opening line, as the first version wrote it, has nothing to count and reads
// as before; the next update writes it in the counted format.
TEST_F(Registry, AFileOfTheEarlierFormatStillReads) {
  const std::string earlier =
      "# Automation registry: classes, programmatic identifiers, type libraries and keys.\n"
      "# Written by the automation layer; every change replaces the whole file.\n"
      "\n[progid Fixturia.Panel]\nclass = \"" +
      fixture::panelClsid.toString() + "\"\n\n[key Settings]\nname = \"value\"\n";
  testing::writeFile(registry(), earlier);
  EXPECT_EQ(readRegistry().progIds.at("Fixturia.Panel"), fixture::panelClsid);
  EXPECT_EQ(*readRegistry().value("Settings", "name"), RegistryValue(std::string("value")));
  // Registration reads the earlier text, adds its records and writes everything back, so Settings
  // must survive the change of format.
  registerPanelServer();
  const std::string text = testing::readFile(registry());
  EXPECT_EQ(text.substr(0, text.find('\n')), "# automation registry, format 2");
  EXPECT_EQ(*readRegistry().value("Settings", "name"), RegistryValue(std::string("value")));
}

// A writer killed while it writes leaves its temporary file, of a name of its own; the next
// writer removes it under the lock, and nothing else: not a file of the user's that merely looks
// alike, nor one that is no regular file or not the user's.
TEST_F(Registry, TheTemporaryFileOfAWriterThatDiedIsRemovedByTheNext) {
  registerPanelServer();
  const std::string before = testing::readFile(registry());
  const pid_t child = ::fork();
  if (child == 0) {
    // Set in the child alone, so the test process keeps its own limits. 64 bytes hold the 32 of
    // the opening line and little more; writing beyond them raises SIGXFSZ, whose default action
    // also dumps core, hence the zero core limit.
    const rlimit noCore{0, 0}, small{64, 64};  // the file size limit stops the writer mid-file
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::setrlimit(RLIMIT_FSIZE, &small);
    updateRegistry([](RegistryData& d) { d.setValue("Settings", "name", std::string("value")); });
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  // The new text goes to the temporary file first, so a death before it is complete leaves the old
  // registry whole.
  EXPECT_EQ(testing::readFile(registry()), before);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(folder())) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  ASSERT_EQ(left.size(), 3u);
  // A dot sorts before letters, so the leftover comes first. Its prefix fills characters 0 to 9,
  // six free characters 10 to 15, and the suffix starts at 16.
  EXPECT_EQ(left[0].size(), std::string(".registry.XXXXXX.partial").size()) << left[0];
  EXPECT_EQ(left[0].substr(0, 10), ".registry.");
  EXPECT_EQ(left[0].substr(16), ".partial");
  EXPECT_EQ(left[1], "registry");
  EXPECT_EQ(left[2], "registry.lock");

  // Near misses in the name: no suffix, a middle of four characters instead of six, another
  // prefix, a tail after the suffix.
  std::vector<std::string> kept = {"registry.backup", ".registry.backup", ".registry.Ab12.partial",
                                   ".other.Ab12Cd.partial", ".registry.Ab12Cd.partial.old"};
  for (const std::string& name : kept) testing::writeFile(folder() + "/" + name, "kept");
  // From here on the names fit exactly, "folder", "linked" and "theirs" being six characters each,
  // so only the kind of entry or its owner can spare them. The link leads to a regular file of the
  // user's, so a check that followed it would wrongly remove the link.
  ASSERT_EQ(::mkdir((folder() + "/.registry.folder.partial").c_str(), 0700), 0);
  ASSERT_EQ(::symlink("registry.backup", (folder() + "/.registry.linked.partial").c_str()), 0);
  kept.insert(kept.end(), {".registry.folder.partial", ".registry.linked.partial"});
  if (::geteuid() == 0) {
    testing::writeFile(folder() + "/.registry.theirs.partial", "kept");
    ASSERT_EQ(::chown((folder() + "/.registry.theirs.partial").c_str(), testing::nobody, testing::nobody), 0);
    kept.emplace_back(".registry.theirs.partial");
  }
  updateRegistry([](RegistryData& d) { d.setValue("Settings", "name", std::string("value")); });
  // The whole listing is compared, so the dead writer's file and any temporary file of this update
  // must be gone, while the lock file stays.
  kept.insert(kept.end(), {"registry", "registry.lock"});
  std::sort(kept.begin(), kept.end());
  left.clear();
  for (const auto& e : std::filesystem::directory_iterator(folder())) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, kept);
}

TEST_F(Registry, TwoProcessesRegisteringAtOnceLoseNothing) {
  // An update changes what it has read and replaces the file; if two could overlap, one would
  // write back a copy that lacks the other's latest value.
  constexpr int perProcess = 40;
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    children[p] = ::fork();
    // The child must leave through _exit: returning from the test body would run TearDown in the
    // child and remove the folder the other processes still use.
    if (children[p] == 0) {
      bool ok = true;
      for (int i = 0; i < perProcess && ok; ++i) {
        ok = guarded([&] {
               updateRegistry(
                   [&](RegistryData& d) { d.setValue("Process " + std::to_string(p), "v" + std::to_string(i), 1u); });
             }).ok();
        if (p == 0 && i == perProcess / 2) ok = ok && registerLibrary(PANEL_SERVER).ok();
      }
      ::_exit(ok ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const RegistryData data = readRegistry();
  // The names v0 to v39 are distinct, so a single lost update leaves 39.
  EXPECT_EQ(data.keys.at("Process 0").size(), static_cast<std::size_t>(perProcess));
  EXPECT_EQ(data.keys.at("Process 1").size(), static_cast<std::size_t>(perProcess));
  EXPECT_EQ(data.progIds.count("Fixturia.Panel"), 1u);
}

// Keys and names are equal but for ASCII letter case; other letters keep their case.
TEST(RegistryNames, AreEqualButForAsciiLetterCase) {
  struct Case {
    std::string_view a, b;
    bool equal;
  };
  // A mere prefix is not equal, whichever side it stands on. In the last pair the ASCII t and T
  // would match, but the first letters, capital and small e acute in UTF-8, do not.
  const Case cases[] = {
      {"Fixturia.Panel", "fIXTURIA.pANEL", true},
      {"", "", true},
      {"LoadBehavior", "LoadBehaviour", false},
      {"Load", "LoadBehavior", false},
      {"a_b", "A_B", true},
      {"\xc3\x89t\xc3\xa9", "\xc3\xa9T\xc3\xa9", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(noCaseEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(noCaseEqual(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
}

TEST(RegistryPath, FollowsTheEnvironment) {
  // Copies the text, since a later setenv may invalidate the pointer from getenv; nullopt keeps an
  // unset variable apart from an empty one.
  const auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto registry = saved("AUTOMATION_REGISTRY"), xdg = saved("XDG_CONFIG_HOME"), home = saved("HOME");
  ::setenv("HOME", "/home/someone", 1);
  ::unsetenv("AUTOMATION_REGISTRY");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(registryPath(), "/home/someone/.config/automation/registry");
  ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  // A relative XDG_CONFIG_HOME is passed over, so the path still comes from HOME.
  EXPECT_EQ(registryPath(), "/home/someone/.config/automation/registry");
  ::setenv("XDG_CONFIG_HOME", "/xdg", 1);
  EXPECT_EQ(registryPath(), "/xdg/automation/registry");
  ::setenv("AUTOMATION_REGISTRY", "/tmp/elsewhere/reg", 1);
  // This variable names the file itself: nothing is appended, and XDG_CONFIG_HOME, still set, no
  // longer matters.
  EXPECT_EQ(registryPath(), "/tmp/elsewhere/reg");
  for (auto [name, value] : {std::pair{"AUTOMATION_REGISTRY", registry}, {"XDG_CONFIG_HOME", xdg}, {"HOME", home}}) {
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
}

}  // namespace
}  // namespace automation
