// The regserver command run as a program: a fixture server registered, listed and unregistered
// in temporary registries (the user's and a machine-wide one), records of a library that is
// gone removed by its path, a refused registry and library, and the usage errors, which write
// nothing.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "automation/registry.h"
#include "panel_ids.h"
#include "temp_registry.h"

namespace automation {
namespace {

using RegserverCommand = testing::TempRegistry;
using nlohmann::json;

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// The records of a --list --json answer of `kind`.
std::vector<json> recordsOf(const json& listed, const std::string& kind) {
  // The records are copied, so they may outlive `listed`. at() throws when a member is absent,
  // which fails the test instead of passing over a malformed answer.
  std::vector<json> found;
  for (const json& r : listed.at("records"))
    if (r.at("kind") == kind) found.push_back(r);
  return found;
}

// The plain round trip, with the library loaded both times. The messages are compared whole, so
// PANEL_SERVER has to be spelled exactly as the command prints it.
TEST_F(RegserverCommand, RegistersAndUnregistersALibrary) {
  auto r = testing::run({REGSERVER, PANEL_SERVER});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::string("regserver: registered ") + PANEL_SERVER + " in " + registry() + "\n");
  EXPECT_EQ(readRegistry().classes.count(fixture::panelClsid), 1u);

  r = testing::run({REGSERVER, "--unregister", PANEL_SERVER});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::string("regserver: unregistered ") + PANEL_SERVER + " in the registry " + registry() + "\n");
  EXPECT_TRUE(readRegistry().classes.empty());
  // The key goes as well because the library was loaded and removed it itself; a removal by path
  // leaves it behind, as a later test shows.
  EXPECT_TRUE(readRegistry().keys.empty());
}

// Whichever name of a versioned library is given (its development link, its full file name), the
// records name its soname, the link that an upgrade moves to the new file.
TEST_F(RegserverCommand, AVersionedLibraryIsRecordedUnderItsSoname) {
  // lexically_normal only tidies the text of the path. Resolving it through the file system would
  // follow the link to the full file name, which is not what the records should hold.
  const std::string soname = std::filesystem::path(KORVEL_SONAME_FILE).lexically_normal().string();
  // Each round ends with no classes registered, so the records seen in the next can only come from
  // the name given there.
  for (const char* given : {KORVEL_LINKER_FILE, KORVEL_FILE, KORVEL_SONAME_FILE}) {
    SCOPED_TRACE(given);
    auto r = testing::run({REGSERVER, given});
    ASSERT_EQ(r.status, 0) << r.err;
    const RegistryData data = readRegistry();
    // Without this the loop below would pass on an empty registry.
    ASSERT_FALSE(data.classes.empty());
    for (const auto& [clsid, record] : data.classes) EXPECT_EQ(record.library, soname);
    // Unregistering takes the same name as was given, not the soname, so the command has to map it
    // to the recorded one here too.
    r = testing::run({REGSERVER, "--unregister", given});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(readRegistry().classes.empty());
  }
}

TEST_F(RegserverCommand, UnregisteringWhatWasNeverRegisteredSaysSoAndWritesNothing) {
  const std::string expected =
      std::string("regserver: nothing was registered under ") + PANEL_SERVER + " in the registry " + registry() + "\n";
  // The order matters: the first round needs the file absent, and the second creates it without
  // removing it afterwards.
  for (const char* state : {"missing", "empty"}) {
    SCOPED_TRACE(state);
    if (std::string_view(state) == "empty") testing::writeFile(registry(), "");
    const auto r = testing::run({REGSERVER, "--unregister", PANEL_SERVER});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected);
    // The registry must be neither created nor deleted: absent stays absent, and an empty file
    // stays.
    EXPECT_EQ(exists(registry()), std::string_view(state) == "empty");
    EXPECT_EQ(testing::readFile(registry()), "");
    // With nothing to remove, no lock file may be left beside the registry either.
    EXPECT_FALSE(exists(registry() + ".lock"));
  }
  // A package's removal may run after the library and the machine-wide registry are gone.
  const auto r = testing::run({REGSERVER, "--system", "--unregister", folder() + "/gone.so"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "regserver: nothing was registered under " + folder() + "/gone.so in the machine-wide registry " +
                       systemRegistry() + "\n");
  // The folders leading to the machine-wide registry must not be created just to find that it
  // holds nothing.
  for (const std::string& created : systemRegistryFolders()) EXPECT_FALSE(exists(created)) << created;
  EXPECT_FALSE(exists(systemRegistry()));
}

TEST_F(RegserverCommand, TheRecordsOfALibraryThatIsGoneAreRemovedByItsPath) {
  const std::string copy = folder() + "/copy.so";
  std::filesystem::copy_file(PANEL_SERVER, copy);
  // Registered in the order copy, original, copy: the last registration owns the classes, so the
  // copy has to win them back before it is deleted.
  ASSERT_EQ(testing::run({REGSERVER, copy}).status, 0);
  ASSERT_EQ(testing::run({REGSERVER, PANEL_SERVER}).status, 0);  // the same classes, taken over by another file
  ASSERT_EQ(testing::run({REGSERVER, copy}).status, 0);
  // From here on the library cannot be loaded, which leaves its path as the only way to its
  // records.
  ASSERT_EQ(::unlink(copy.c_str()), 0);

  auto r = testing::run({REGSERVER, "--list", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const json listed = json::parse(r.out);
  const std::vector<json> classes = recordsOf(listed, "class");
  // Guards the loop, which would check nothing if no class were listed.
  ASSERT_FALSE(classes.empty());
  for (const json& c : classes) {
    EXPECT_EQ(c.at("library"), copy);
    EXPECT_EQ(c.at("libraryExists"), false);
  }

  // This test never creates `sub`, so the path has to be reduced as text: "/./sub/../copy.so"
  // becomes "/copy.so", the name in the records.
  r = testing::run({REGSERVER, "--unregister", folder() + "/./sub/../copy.so"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Only the beginning of the message is compared, up to the library's name, because the loader's
  // own words follow it.
  EXPECT_NE(r.out.find("regserver: removed the records of " + copy + " from the registry " + registry() +
                       " by its path (it could not be loaded: cannot load the library '" + copy + "'"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(std::string("regserver: left the key '") + fixture::recordKey +
                       "', which only the library itself removes\n"),
            std::string::npos)
      << r.out;
  const RegistryData data = readRegistry();
  EXPECT_TRUE(data.classes.empty());
  EXPECT_TRUE(data.progIds.empty());
  EXPECT_TRUE(data.typeLibraries.empty());
  // The key outlives the removal by path, in agreement with the message about it checked above.
  EXPECT_EQ(data.keys.count(fixture::recordKey), 1u);
}

TEST_F(RegserverCommand, ListsEveryRecordForPeopleAndForScripts) {
  ASSERT_EQ(testing::run({REGSERVER, PANEL_SERVER}).status, 0);
  // Adds what registering the fixture does not produce: an identifier whose class has no record,
  // which gets a row of its own, and a value whose name and text need quoting.
  updateRegistry([](RegistryData& d) {
    d.progIds["Stray.Name"] = guid("{7B2D1F00-0000-4000-8000-0000000000C1}");
    d.setValue(fixture::recordKey, "Odd \"name\"", std::string("tab\there"));
  });
  auto r = testing::run({REGSERVER, "--list"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string id = fixture::panelClsid.toString(), lib = fixture::libid.toString();
  const std::string listedLines[] = {
      "user registry " + registry() + ":\n",
      "  class " + id + "  Fixturia.Panel  type library " + lib + " 2.1  library " + PANEL_SERVER + "\n",
      "  programmatic identifier Stray.Name  class {7B2D1F00-0000-4000-8000-0000000000C1}\n",
      std::string("  key ") + fixture::recordKey + "\n",
      "      LoadBehavior = 0\n      \"Odd \\\"name\\\"\" = \"tab\\there\"\n",
      "machine-wide registry " + systemRegistry() + ": does not exist\n"};
  // The pieces are searched for one by one, so their order in the listing is not tested. The two
  // values stand in one piece and must therefore follow each other directly.
  for (const std::string& line : listedLines) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\nin\n" << r.out;
  }

  r = testing::run({REGSERVER, "--list", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Parsed as plain json, so the comparisons ignore the order of an object's members but not the
  // order of an array.
  const json listed = json::parse(r.out);
  // The paths are pasted into JSON text as they are, which works as long as they hold no quotes or
  // backslashes. A registry without a file is still listed, with "exists" false.
  EXPECT_EQ(listed.at("registries"), json::parse(R"([{"registry": "user", "path": ")" + registry() +
                                                 R"(", "exists": true}, {"registry": "system", "path": ")" +
                                                 systemRegistry() + R"(", "exists": false}])"));
  // Other classes are skipped below, so this flag proves that the panel's row was really among
  // them.
  bool panelSeen = false;
  for (const json& c : recordsOf(listed, "class")) {
    if (c.at("class") != id) continue;
    panelSeen = true;
    EXPECT_EQ(c.at("registry"), "user");
    EXPECT_EQ(c.at("progIds"), json::array({"Fixturia.Panel"}));
    EXPECT_EQ(c.at("typeLibrary"), json({{"id", lib}, {"version", "2.1"}}));
    EXPECT_EQ(c.at("library"), PANEL_SERVER);
    EXPECT_EQ(c.at("libraryExists"), true);
  }
  EXPECT_TRUE(panelSeen);
  const std::vector<json> keys = recordsOf(listed, "key");
  // An ASSERT, since the next check reads keys[0]. The added value went into the key that
  // registering had made, so there is still one.
  ASSERT_EQ(keys.size(), 1u);
  // LoadBehavior has to come back as the number 0, not as the text "0".
  EXPECT_EQ(keys[0].at("values"),
            json({{"FriendlyName", "Fixturia panel"}, {"LoadBehavior", 0}, {"Odd \"name\"", "tab\there"}}));
  // Only Stray.Name counts here: Fixturia.Panel is already shown in its class row.
  EXPECT_EQ(recordsOf(listed, "progId").size(), 1u);
}

// What is tested depends on who runs it. An ordinary user sees the refusal and the rest is
// skipped; root provokes the same refusal as another user, then goes on to write.
TEST_F(RegserverCommand, TheMachineWideRegistryIsRootsToWrite) {
  if (::geteuid() != 0) {
    const auto r = testing::run({REGSERVER, "--system", PANEL_SERVER});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "regserver: the machine-wide registry '" + systemRegistry() + "' is written by root only\n");
    GTEST_SKIP() << "the rest writes the machine-wide registry, which needs root";
  }
  // setpriv starts the command as nobody, without root's supplementary groups, so the refusal can
  // be seen although the test itself runs as root.
  auto r = testing::run(
      {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", REGSERVER, "--system", PANEL_SERVER});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "regserver: the machine-wide registry '" + systemRegistry() + "' is written by root only\n");
  // The refusal has to come before any folder is created.
  for (const std::string& created : systemRegistryFolders()) EXPECT_FALSE(exists(created)) << created;
  EXPECT_FALSE(exists(systemRegistry()));

  r = testing::run({REGSERVER, "--system", PANEL_SERVER});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::string("regserver: registered ") + PANEL_SERVER + " in " + systemRegistry() + "\n");
  // Registering with --system must not touch the user's registry.
  EXPECT_FALSE(exists(registry()));
  r = testing::run({REGSERVER, "--system", "--list", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const json listed = json::parse(r.out);
  // With --system the listing covers the machine-wide registry alone, whereas without it both are
  // listed.
  EXPECT_EQ(listed.at("registries").size(), 1u);
  for (const json& record : listed.at("records")) EXPECT_EQ(record.at("registry"), "system");
  EXPECT_FALSE(recordsOf(listed, "class").empty());

  // As a package's removal does it: by path, without loading the library.
  r = testing::run({REGSERVER, "--system", "--unregister", "--by-path", PANEL_SERVER});
  EXPECT_EQ(r.status, 0) << r.err;
  // The library could be loaded here, so the reason in brackets is the request itself and not a
  // failure to load.
  EXPECT_NE(r.out.find(std::string("regserver: removed the records of ") + PANEL_SERVER +
                       " from the machine-wide registry " + systemRegistry() + " by its path (not loaded, as asked)\n"),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(readRegistryFile(RegistryScope::system)->classes.empty());
}

TEST_F(RegserverCommand, ARefusedRegistryStopsEveryCommand) {
  testing::writeFile(registry(), "");
  // Set with chmod because the mode of a newly created file is cut down by the umask; 0666 gives
  // write access to the group and to others.
  ASSERT_EQ(::chmod(registry().c_str(), 0666), 0);
  const std::string refusal = "regserver: refusing the registry '" + registry() + "': the file '" + registry() +
                              "' may be written by its group or by others (mode 0666)\n";
  // Listing, registering and unregistering must all give the same refusal. The first element names
  // its type because the compiler cannot deduce the list's type from bare braces.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--list"}, {PANEL_SERVER}, {"--unregister", PANEL_SERVER}}) {
    std::vector<std::string> argv{REGSERVER};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto r = testing::run(argv);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.err, refusal);
  }
  // The file was empty before, so any write by one of the three commands would show.
  EXPECT_EQ(testing::readFile(registry()), "");
}

// A library that another user could replace is neither registered nor, once registered, run to
// unregister it: its records are removed by its path.
TEST_F(RegserverCommand, AnUntrustedLibraryIsRefusedNamingTheFault) {
  const std::string open = folder() + "/open", library = open + "/panel.so";
  ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
  std::filesystem::copy_file(PANEL_SERVER, library);
  // File and folder are both opened to others, yet the message expected below names the folder:
  // its fault is reported ahead of the file's.
  ASSERT_EQ(::chmod(library.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
  // Kept without the "regserver: " prefix because it is used twice: as the whole error when
  // registering, and in brackets as the reason why unregistering did not load the library.
  const std::string refusal = "refusing the library '" + library + "': the folder '" + open +
                              "' above it may be written by its group or by others (mode 0777) and is not root's "
                              "folder with the sticky bit";
  auto r = testing::run({REGSERVER, library});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "regserver: " + refusal + "\n");
  EXPECT_FALSE(exists(registry()));

  // Both are closed again, as the library must first be registered for the second half to have
  // records to remove.
  ASSERT_EQ(::chmod(open.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(library.c_str(), 0644), 0);
  r = testing::run({REGSERVER, library});
  ASSERT_EQ(r.status, 0) << r.err;
  // Only the folder is opened this time and the file stays at 0644: write access to the folder is
  // enough to put another file in its place.
  ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
  r = testing::run({REGSERVER, "--unregister", library});
  // The refusal to load is not a failure of the command: it goes on by path and exits with 0.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "regserver: removed the records of " + library + " from the registry " + registry() +
                       " by its path (it could not be loaded: " + refusal +
                       ")\nregserver: left the key 'HKEY_CURRENT_USER\\Software\\Fixturia\\Addins\\Fixturia.Panel', "
                       "which only the library itself removes\n");
  EXPECT_TRUE(readRegistry().classes.empty());
}

TEST_F(RegserverCommand, FailuresAndUsageErrors) {
  // `err` is a part of the expected error output, not the whole, so usage errors need not repeat
  // the usage text.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // Status 1 is for a library that cannot be used, 2 for a command line that is refused.
  const std::vector<Case> cases = {
      {{NOT_A_SERVER}, 1, "it has no automation_server_entry entry point"},
      {{folder() + "/missing.so"}, 1, "regserver: cannot find the library '" + folder() + "/missing.so'"},
      {{}, 2, "regserver: no LIBRARY given\nusage: regserver [--system] LIBRARY"},
      {{"--bogus", PANEL_SERVER}, 2, "regserver: unknown option '--bogus'"},
      {{PANEL_SERVER, PANEL_SERVER}, 2, "regserver: one LIBRARY only"},
      {{"--list", PANEL_SERVER}, 2, "regserver: --list takes no LIBRARY and no --unregister"},
      {{"--json", PANEL_SERVER}, 2, "regserver: --json goes with --list"},
      {{"--by-path", PANEL_SERVER}, 2, "regserver: --by-path goes with --unregister"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{REGSERVER};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = testing::run(argv);
    EXPECT_EQ(r.status, c.status) << c.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    // Errors go to standard error only, so a script reading standard output gets nothing from a
    // failed run.
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(exists(registry()));  // nothing was written

  const auto r = testing::run({REGSERVER, "--version"});
  EXPECT_EQ(r.status, 0);
  // KT_VERSION has to be a string literal, since it is joined to its neighbours at compile time.
  EXPECT_EQ(r.out, "regserver " KT_VERSION "\n");
  // The help is the usage, whole, on standard output.
  for (const char* help : {"--help", "-h"}) {
    const auto h = testing::run({REGSERVER, help});
    EXPECT_EQ(h.status, 0) << help;
    // Only the first line and the closing sentence are fixed, so options can be added to the help
    // in between without changing this test.
    EXPECT_TRUE(h.out.starts_with("usage: regserver [--system] LIBRARY\n")) << h.out;
    EXPECT_TRUE(h.out.ends_with("Exit status: 0 done (also when nothing was registered), 1 failure, 2 usage error.\n"))
        << h.out;
    EXPECT_EQ(h.err, "") << help;
  }
}

}  // namespace
}  // namespace automation
