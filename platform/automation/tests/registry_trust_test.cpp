// The registry refuses a file, link, lock file or folder that someone other than the user or
// root could have written, before it reads or locks anything; updates write through a link;
// only the default folder is created.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "automation/client.h"
#include "automation/registry.h"
#include "panel_ids.h"
#include "temp_registry.h"

namespace automation {
namespace {

using RegistryTrust = testing::TempRegistry;

// The text a refused registry must still hold word for word, and the marker that shows whether an
// update kept what was there before.
constexpr const char* someRecords = "[key Settings]\nname = \"value\"\n";

// Uses lstat, so a link reports its own type and mode rather than its target's. A failed lookup
// gives 0, which no existing entry can give because the file type bits are part of st_mode.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// True for a dangling link too, since modeOf does not follow links.
bool exists(const std::string& path) { return modeOf(path) != 0; }

// Sorted, because readdir gives names in no set order and the callers compare whole lists. A
// folder that cannot be opened yields an empty list.
std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  while (dir) {
    const dirent* e = ::readdir(dir);
    if (!e) break;
    if (std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..") names.emplace_back(e->d_name);
  }
  if (dir) ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// Sets an environment variable for a scope, putting the old value back after.
class ScopedEnv {
public:
  // A null `value` unsets the variable for the scope. Only the pointer `name` is kept, so it must
  // outlive the object; string literals do.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string, since a later setenv may invalidate the pointer that
    // getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  // An empty `old_` means the variable was not set, which differs from set to an empty string, so
  // it is unset again rather than set to "".
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

private:
  const char* name_;
  std::optional<std::string> old_;
};

// One row of a refusal table: how to build a registry with a single fault, and the exact message
// that fault must produce.
struct Refusal {
  std::string name;
  // Arranges the fault in `folder` and returns the registry path to use.
  std::function<std::string(const std::string& folder)> arrange;
  std::string problem;    // after "refusing the registry 'PATH': "; FOLDER stands for the folder
  bool lockOnly = false;  // the fault is in the lock file, which only an update opens
};

// Each search starts again at the front of the text, so the loop ends only if `folder` does not
// itself contain the word FOLDER.
std::string replaced(std::string text, const std::string& folder) {
  for (std::size_t at; (at = text.find("FOLDER")) != std::string::npos;) text.replace(at, 6, folder);
  return text;
}

// Runs each case in a folder of its own, first as a read, which must throw, then as an update,
// which must return the same code and text as a Status. The folder is named after the row's index,
// so row 0 works in case0.
void expectRefused(const std::vector<Refusal>& cases, const std::string& base) {
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Refusal& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string folder = base + "/case" + std::to_string(i);
    // Mode 0700 keeps this folder above suspicion, so the arranged fault is the only one that can
    // be reported.
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string path = c.arrange(folder);
    const ScopedEnv registry("AUTOMATION_REGISTRY", path.c_str());
    const std::string expected = "refusing the registry '" + path + "': " + replaced(c.problem, folder);
    // A lock fault does not stop a read, which never opens the lock file, so these cases go
    // straight to the update.
    if (!c.lockOnly) {
      try {
        readRegistry();
        ADD_FAILURE() << "read";
      } catch (const Error& e) {
        EXPECT_EQ(e.code(), code::registryError);
        EXPECT_EQ(e.what(), expected);
      }
    }
    const Status s = registerLibrary(PANEL_SERVER);
    EXPECT_EQ(s.code(), code::registryError);
    EXPECT_EQ(s.description(), expected);
    struct stat st {};
    // stat follows links, so the contents of a link's target are checked as well. The regular-file
    // test also keeps readFile away from the FIFO case, where opening for reading would block
    // until a writer came.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      EXPECT_EQ(testing::readFile(path), someRecords);
    }
  }
}

// The mode is set by chmod after the file is written, because the umask would otherwise strip
// bits: 0602 under a umask of 022 would become 0600 and the fault would vanish.
std::string plainRegistry(const std::string& folder, mode_t mode) {
  std::string path = folder + "/registry";
  testing::writeFile(path, someRecords);
  ::chmod(path.c_str(), mode);
  return path;
}

// A registry in the folder FOLDER/sub of the given mode.
std::string registryInFolder(const std::string& folder, mode_t mode, bool givenAway) {
  const std::string sub = folder + "/sub";
  ::mkdir(sub.c_str(), 0700);
  // The file itself is 0600 and stays the caller's, so a refusal can only come from the folder.
  // The folder's owner and mode change last, once the file is in place.
  std::string path = plainRegistry(sub, 0600);
  if (givenAway) {
    EXPECT_EQ(::chown(sub.c_str(), testing::nobody, testing::nobody), 0);
  }
  ::chmod(sub.c_str(), mode);
  return path;
}

// FOLDER/registry, a link to `target` (relative to FOLDER).
std::string linkTo(const std::string& folder, const std::string& target) {
  // symlink stores `target` as given, and a relative one is resolved from the link's own folder,
  // not from the working directory.
  std::string path = folder + "/registry";
  EXPECT_EQ(::symlink(target.c_str(), path.c_str()), 0);
  return path;
}

TEST_F(RegistryTrust, WhatGroupOrOthersMayWriteIsRefused) {
  const std::vector<Refusal> cases = {
      {"a group-writable file", [](const std::string& f) { return plainRegistry(f, 0660); },
       "the file 'FOLDER/registry' may be written by its group or by others (mode 0660)"},
      {"a file that others may write", [](const std::string& f) { return plainRegistry(f, 0602); },
       "the file 'FOLDER/registry' may be written by its group or by others (mode 0602)"},
      {"a folder that others may write", [](const std::string& f) { return registryInFolder(f, 0777, false); },
       "the folder 'FOLDER/sub' above it may be written by its group or by others (mode 0777) and is not root's folder "
       "with the sticky bit"},
      {"a link to a file that others may write",
       [](const std::string& f) {
         // The link and its folder are in order here; the expected message names the target, which
         // shows that the check reaches the file behind the link.
         const std::string target = f + "/target";
         testing::writeFile(target, someRecords);
         ::chmod(target.c_str(), 0666);
         return linkTo(f, "target");
       },
       "the file 'FOLDER/target' may be written by its group or by others (mode 0666)"},
      {"a link into a folder that others may write",
       [](const std::string& f) {
         // The returned path is dropped on purpose: the registry used is the link in `f`, and the
         // fault lies in the folder it leads to.
         registryInFolder(f, 0770, false);
         return linkTo(f, "sub/registry");
       },
       "the folder 'FOLDER/sub' above it may be written by its group or by others (mode 0770) and is not root's folder "
       "with the sticky bit"},
      {"a registry that is no file",
       [](const std::string& f) {
         std::string path = f + "/registry";
         // Permissions are fine here, so only the file type can cause the refusal. A plain
         // blocking open of a FIFO without a writer would hang the test.
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return path;
       },
       "'FOLDER/registry' is not a regular file"},
      {"a lock file that others may write",
       [](const std::string& f) {
         // The lock file's name is the registry's path with .lock added. The registry beside it is
         // sound, so only an update meets the fault.
         testing::writeFile(f + "/registry.lock", "");
         ::chmod((f + "/registry.lock").c_str(), 0666);
         return plainRegistry(f, 0600);
       },
       "the lock file 'FOLDER/registry.lock' may be written by its group or by others (mode 0666)", true},
      {"a lock file that is a link",
       [](const std::string& f) {
         // The link dangles, so an open that created files through it would leave
         // chosen-by-someone behind.
         EXPECT_EQ(::symlink((f + "/chosen-by-someone").c_str(), (f + "/registry.lock").c_str()), 0);
         return plainRegistry(f, 0600);
       },
       "the lock file 'FOLDER/registry.lock' is a symbolic link", true},
  };
  expectRefused(cases, folder());
  // case7 is the zero-based index of the last row above; a row inserted before it shifts the
  // number.
  EXPECT_FALSE(exists(folder() + "/case7/chosen-by-someone"));  // the lock file's link was not followed
}

TEST_F(RegistryTrust, WhatAnotherUserOwnsIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  // The test runs as root here, hence user 0 in the expected text.
  const std::string you = "neither by you (user 0) nor by root";
  const std::vector<Refusal> cases = {
      {"another user's file",
       [](const std::string& f) {
         std::string path = plainRegistry(f, 0600);
         EXPECT_EQ(::chown(path.c_str(), testing::nobody, testing::nobody), 0);
         return path;
       },
       "the file 'FOLDER/registry' is owned by user 65534, " + you},
      {"another user's folder", [](const std::string& f) { return registryInFolder(f, 0755, true); },
       "the folder 'FOLDER/sub' above it is owned by user 65534, " + you},
      {"another user's sticky folder", [](const std::string& f) { return registryInFolder(f, 01777, true); },
       "the folder 'FOLDER/sub' above it is owned by user 65534, " + you},
      {"another user's link to a file of yours",
       [](const std::string& f) {
         plainRegistry(f, 0600);
         std::string path = f + "/link";
         EXPECT_EQ(::symlink("registry", path.c_str()), 0);
         // lchown changes the link itself. chown would follow it and give away the file, testing a
         // different rule.
         EXPECT_EQ(::lchown(path.c_str(), testing::nobody, testing::nobody), 0);
         return path;
       },
       "the symbolic link 'FOLDER/link' is owned by user 65534, " + you},
      {"another user's link to a folder of yours",
       [](const std::string& f) {
         // The foreign link stands in the middle of the path rather than at its end, so each
         // component has to be checked, not just the last.
         registryInFolder(f, 0700, false);
         EXPECT_EQ(::symlink("sub", (f + "/way").c_str()), 0);
         EXPECT_EQ(::lchown((f + "/way").c_str(), testing::nobody, testing::nobody), 0);
         return f + "/way/registry";
       },
       "the symbolic link 'FOLDER/way' is owned by user 65534, " + you},
      {"another user's lock file",
       [](const std::string& f) {
         testing::writeFile(f + "/registry.lock", "");
         EXPECT_EQ(::chown((f + "/registry.lock").c_str(), testing::nobody, testing::nobody), 0);
         return plainRegistry(f, 0600);
       },
       "the lock file 'FOLDER/registry.lock' is owned by user 65534, " + you, true},
  };
  expectRefused(cases, folder());
}

TEST_F(RegistryTrust, RootsStickyFolderIsTrusted) {
  if (::geteuid() != 0) GTEST_SKIP() << "a sticky folder of root's needs root";
  const std::string shared = folder() + "/shared";
  ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
  // A separate chmod, because the umask would cut the write bits from mkdir's mode. The folder is
  // root's, unlike the refused 01777 folder owned by another user.
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const ScopedEnv registry("AUTOMATION_REGISTRY", (shared + "/registry").c_str());
  registerPanelServer();
  EXPECT_EQ(readRegistry().progIds.count("Fixturia.Panel"), 1u);
}

// Registers through the same link path twice, once with a target that has records and once with a
// target yet to be created.
TEST_F(RegistryTrust, UpdatesWriteThroughALinkAndLeaveItALink) {
  const std::string real = folder() + "/real";
  ASSERT_EQ(::mkdir(real.c_str(), 0700), 0);
  struct Case {
    const char* name;
    std::string target;  // as the link holds it
    bool targetExists;
  };
  for (const Case& c :
       {Case{"relative", "real/registry", true}, Case{"absolute and dangling", real + "/later", false}}) {
    SCOPED_TRACE(c.name);
    if (c.targetExists) testing::writeFile(real + "/registry", someRecords);
    ::unlink(registry().c_str());
    ASSERT_EQ(::symlink(c.target.c_str(), registry().c_str()), 0);
    registerPanelServer();
    EXPECT_TRUE(S_ISLNK(modeOf(registry())));
    // Turns the link's text into a path the test can open: real/registry gets the folder put in
    // front, while an absolute target stays as it is.
    const std::string target = c.target.front() == '/' ? c.target : folder() + "/" + c.target;
    EXPECT_EQ(readRegistry().classes.count(fixture::panelClsid), 1u);
    EXPECT_NE(testing::readFile(target).find("[progid Fixturia.Panel]"), std::string::npos);
    // Old records must survive when the target existed, and there are none to find when the update
    // created it.
    EXPECT_EQ(testing::readFile(target).find("Settings") != std::string::npos, c.targetExists);
    EXPECT_TRUE(exists(target + ".lock"));
  }
  EXPECT_EQ(entries(folder()),
            (std::vector<std::string>{"real", "registry"}));  // no lock or temporary file beside the link
  // Both rounds leave their files: registry and its lock from the first, later and its lock from
  // the second. The exact list also catches a temporary file left in the target's folder.
  EXPECT_EQ(entries(real), (std::vector<std::string>{"later", "later.lock", "registry", "registry.lock"}));
}

// Goes from an explicit path in a missing folder, to a default path whose configuration folder has
// no parent, to one whose parent exists.
TEST_F(RegistryTrust, OnlyTheDefaultFolderIsCreated) {
  const ScopedEnv explicitPath("AUTOMATION_REGISTRY", (folder() + "/missing/deep/registry").c_str());
  Status s = registerLibrary(PANEL_SERVER);
  EXPECT_EQ(s.code(), code::registryError);
  EXPECT_EQ(s.description(),
            "the folder '" + folder() + "/missing/deep' of the registry '" + folder() +
                "/missing/deep/registry' does not exist (only the default registry's folder is created)");
  EXPECT_FALSE(exists(folder() + "/missing"));

  // Null unsets the variable, so the default path applies from here on. The scopes unwind in
  // reverse order, restoring the explicit path and then the fixture's.
  const ScopedEnv useDefault("AUTOMATION_REGISTRY", nullptr);
  {
    // Two levels are missing here, none and config. Creation does not reach above the
    // configuration folder, so the message names none.
    const ScopedEnv configHome("XDG_CONFIG_HOME", (folder() + "/none/config").c_str());
    s = registerLibrary(PANEL_SERVER);
    EXPECT_NE(s.description().find("the folder '" + folder() + "/none' of the registry"), std::string::npos)
        << s.description();
    EXPECT_FALSE(exists(folder() + "/none"));
  }
  const ScopedEnv configHome("XDG_CONFIG_HOME", (folder() + "/config").c_str());
  registerPanelServer();
  // The mask drops the file type bits and keeps the permission, set-id and sticky bits, so the
  // comparison is exact.
  EXPECT_EQ(modeOf(folder() + "/config") & 07777, 0700u);
  EXPECT_EQ(modeOf(folder() + "/config/automation") & 07777, 0700u);
  EXPECT_EQ(modeOf(folder() + "/config/automation/registry") & 07777, 0600u);
}

}  // namespace
}  // namespace automation
