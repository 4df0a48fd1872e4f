// The machine-wide registry under the user's, merged record by record; and the removal of a
// library's records by its path, with or without the library.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "automation/client.h"
#include "automation/registry.h"
#include "panel_ids.h"
#include "temp_registry.h"

namespace automation {
namespace {

using RegistryScopes = testing::TempRegistry;

// The class of a second, made-up library, whose record must outlast the removal of the panel
// server's.
constexpr Guid otherClsid = guid("{7B2D1F00-0000-4000-8000-0000000000B1}");

// The permission bits with set-id and sticky bits but without the file type. A path that cannot be
// read gives 0, which matches none of the modes expected below.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(RegistryScopes, TheUsersRecordsWinOverTheMachineWideOnesOneByOne) {
  if (::geteuid() != 0) GTEST_SKIP() << "the machine-wide registry is root's";
  // Under this mask a plainly created 0644 file would come out as 0600 and a 0755 folder as 0700,
  // so the checks below show that registration sets the modes whatever the mask.
  const mode_t oldMask = ::umask(077);  // every user reads it, whatever root's mask
  const Status s = registerLibrary(PANEL_SERVER, RegistryScope::system);
  ::umask(oldMask);
  ASSERT_TRUE(s.ok()) << s.description();
  for (const std::string& folder : systemRegistryFolders()) EXPECT_EQ(modeOf(folder), 0755u) << folder;
  EXPECT_EQ(modeOf(systemRegistry()), 0644u);
  EXPECT_FALSE(readRegistryFile(RegistryScope::user));  // the user's registry was not written, and is not missed

  // Counted before the user's records exist, to tell afterwards how many classes the merge adds.
  const std::size_t machineWide = readRegistryFile(RegistryScope::system)->classes.size();
  RegistryData merged = readRegistry();
  EXPECT_EQ(merged.classes.at(fixture::panelClsid).library, PANEL_SERVER);
  Guid found;
  EXPECT_TRUE(classIdOf("Fixturia.Plain", found).ok());

  // Covers the kinds of merging: a program id pointed elsewhere, a class added, a value replaced
  // and a value added. The lower-case names must meet the machine-wide ones written in mixed case.
  updateRegistry(RegistryScope::user, [](RegistryData& d) {
    d.progIds["fixturia.panel"] = otherClsid;
    d.classes[otherClsid] = ClassRecord{"/elsewhere/mine.so", "apartment"};
    d.setValue(fixture::recordKey, "loadbehavior", 3u);
    d.setValue(fixture::recordKey, "Mine", std::string("yes"));
  });
  merged = readRegistry();
  EXPECT_EQ(merged.progIds.at("Fixturia.Panel"), otherClsid);
  EXPECT_EQ(merged.progIds.at("Fixturia.Plain"), fixture::plainClsid);
  // Only otherClsid is new; the machine-wide classes all stay.
  EXPECT_EQ(merged.classes.size(), machineWide + 1);
  // Two machine-wide values and "Mine" make three: "loadbehavior" replaces "LoadBehavior" instead
  // of standing beside it.
  EXPECT_EQ(merged.keys.at(fixture::recordKey).size(), 3u);
  EXPECT_EQ(*merged.value(fixture::recordKey, "FriendlyName"), RegistryValue(std::string("Fixturia panel")));
  EXPECT_EQ(*merged.value(fixture::recordKey, "LoadBehavior"), RegistryValue(3u));
  EXPECT_EQ(*merged.value(fixture::recordKey, "Mine"), RegistryValue(std::string("yes")));
  // Still two, so the user's changes did not reach the machine-wide file.
  EXPECT_EQ(readRegistryFile(RegistryScope::system)->keys.at(fixture::recordKey).size(), 2u);

  // A machine-wide file that is not root's alone stops every lookup, the user's records too.
  struct Fault {
    const char* name;
    // Makes the fault on the file and returns 0 when that worked, as chmod and chown do.
    std::function<int()> make;
    std::string problem;
  };
  const std::string file = systemRegistry();
  const std::string refused = "refusing the registry '" + file + "': the file '" + file + "' ";
  for (const Fault& f : {Fault{"group-writable", [&] { return ::chmod(file.c_str(), 0664); },
                               "may be written by its group or by others (mode 0664)"},
                         Fault{"another user's", [&] { return ::chown(file.c_str(), testing::nobody, 0); },
                               "is owned by user 65534, not by root"}}) {
    SCOPED_TRACE(f.name);
    ASSERT_EQ(f.make(), 0);
    // The user's own registry names this program id as well, so the refusal shows that there is no
    // falling back to it.
    EXPECT_EQ(classIdOf("Fixturia.Panel", found).description(), refused + f.problem);
    // Mode and owner are both put back, so that the next fault is the only one and the removal
    // below finds the file acceptable.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    ASSERT_EQ(::chown(file.c_str(), 0, 0), 0);
  }

  ASSERT_TRUE(unregisterLibrary(PANEL_SERVER, RegistryScope::system).ok());
  // The file itself remains, holding no classes; the dereference relies on that.
  EXPECT_TRUE(readRegistryFile(RegistryScope::system)->classes.empty());
  EXPECT_EQ(readRegistry().classes.size(), 1u);  // the user's own
}

TEST_F(RegistryScopes, RemovalByPathFindsTheRecordsWithoutTheLibrary) {
  Unregistration outcome;
  // Nothing is registered yet: the call succeeds all the same and reports it through `outcome`.
  ASSERT_TRUE(unregisterLibrary(PANEL_SERVER, RegistryScope::user, true, outcome).ok());
  EXPECT_FALSE(outcome.wasRegistered);
  // The folder is there, so the two checks below speak of the files alone.
  EXPECT_EQ(::access(folder().c_str(), F_OK), 0);
  EXPECT_NE(::access(registry().c_str(), F_OK), 0);  // nothing registered: no file, no lock file
  EXPECT_NE(::access((registry() + ".lock").c_str(), F_OK), 0);

  registerPanelServer();
  updateRegistry([](RegistryData& d) { d.classes[otherClsid] = ClassRecord{"/elsewhere/mine.so", "apartment"}; });
  const std::string panel = PANEL_SERVER;
  // The same file spelled differently: "/a/panel.so" becomes "/a/./sub/../panel.so". Comparing the
  // text as it stands would not find the records.
  const std::string unusual = panel.substr(0, panel.rfind('/')) + "/./sub/.." + panel.substr(panel.rfind('/'));
  // With false the library is not run. The records that name it go, but the key it wrote stays and
  // is reported in keysLeft.
  ASSERT_TRUE(unregisterLibrary(unusual, RegistryScope::user, false, outcome).ok());
  EXPECT_TRUE(outcome.wasRegistered);
  EXPECT_FALSE(outcome.libraryRan);
  EXPECT_EQ(outcome.keysLeft, std::vector<std::string>{fixture::recordKey});
  RegistryData data = readRegistry();
  EXPECT_EQ(data.classes.size(), 1u);  // only the other library's
  EXPECT_TRUE(data.progIds.empty());
  EXPECT_TRUE(data.typeLibraries.empty());
  EXPECT_EQ(data.keys.count(fixture::recordKey), 1u);

  // Registers again, so that the removal with the library's help starts from a full set of
  // records.
  registerPanelServer();
  ASSERT_TRUE(unregisterLibrary(PANEL_SERVER, RegistryScope::user, true, outcome).ok());
  // This time the library ran, and its key is gone too, including what the removal before had
  // left.
  EXPECT_TRUE(outcome.libraryRan);
  EXPECT_TRUE(outcome.keysLeft.empty());
  data = readRegistry();
  // The other library's class has survived both removals.
  EXPECT_EQ(data.classes.size(), 1u);
  EXPECT_TRUE(data.keys.empty());
}

TEST_F(RegistryScopes, OnlyRootWritesTheMachineWideRegistry) {
  const std::string expected = "the machine-wide registry '" + systemRegistry() + "' is written by root only";
  if (::geteuid() != 0) {
    EXPECT_EQ(registerLibrary(PANEL_SERVER, RegistryScope::system).description(), expected);
  } else {
    // Giving up root cannot be undone, so a child does it and the test process stays root for the
    // tests after this one.
    const pid_t child = ::fork();
    if (child == 0) {
      // The group goes first: once the user id is dropped, the process may no longer change its
      // group.
      const bool dropped = ::setgid(testing::nobody) == 0 && ::setuid(testing::nobody) == 0;
      ::_exit(dropped && registerLibrary(PANEL_SERVER, RegistryScope::system).description() == expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child's verdict comes as its exit status, because a failed expectation inside it would
    // not be counted in this process.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // The refusal comes before anything is written: no registry file is left, whichever branch ran.
  EXPECT_NE(::access(systemRegistry().c_str(), F_OK), 0);
}

}  // namespace
}  // namespace automation
