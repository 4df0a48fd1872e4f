// A library that a registry record names is trusted as the registry is, up to the root: one
// that someone other than the user or root could have written, or replaced through a link or a
// folder, is refused by registration and by creation, and no code of it runs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "automation/client.h"
#include "automation/registry.h"
#include "panel_ids.h"
#include "temp_registry.h"

namespace automation {
namespace {

class LibraryTrust : public testing::TempRegistry {
protected:
  void SetUp() override {
    TempRegistry::SetUp();
    mark_ = folder() + "/mark";
    ::setenv("AUTOMATION_TEST_MARK", mark_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("AUTOMATION_TEST_MARK");
    TempRegistry::TearDown();
  }

  // Whether the marking library has run since the last call.
  bool ran() { return ::unlink(mark_.c_str()) == 0; }

  // The registry file of `scope` holding a class record and a type library record that name `library`.
  void recordClassOf(const std::string& library, RegistryScope scope) {
    const std::string path = scope == RegistryScope::system ? systemRegistry() : registry();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    testing::writeFile(path, "[class " + fixture::panelClsid.toString() + "]\nlibrary = \"" + library +
                                 "\"\nthreading = \"apartment\"\n\n[typelib " + fixture::libid.toString() +
                                 " 2.1]\nlibrary = \"" + library + "\"\n");
    ::chmod(path.c_str(), 0644);
  }

private:
  std::string mark_;
};

// A copy of the marking library at `path`, a new file (so that the loader cannot take it for
// one it has seen), of mode `mode`.
std::string markingCopy(const std::string& path, mode_t mode = 0755) {
  std::filesystem::copy_file(MARKING_LIBRARY, path);
  EXPECT_EQ(::chmod(path.c_str(), mode), 0);
  return path;
}

std::string folderOf(const std::string& folder, mode_t mode, bool givenAway = false) {
  EXPECT_EQ(::mkdir(folder.c_str(), 0700), 0);
  if (givenAway) {
    EXPECT_EQ(::chown(folder.c_str(), testing::nobody, testing::nobody), 0);
  }
  EXPECT_EQ(::chmod(folder.c_str(), mode), 0);
  return folder;
}

std::string linkTo(const std::string& target, const std::string& path, bool givenAway = false) {
  EXPECT_EQ(::symlink(target.c_str(), path.c_str()), 0);
  if (givenAway) {
    EXPECT_EQ(::lchown(path.c_str(), testing::nobody, testing::nobody), 0);
  }
  return path;
}

std::string replaced(std::string text, const std::string& folder) {
  for (std::size_t at; (at = text.find("FOLDER")) != std::string::npos;) text.replace(at, 6, folder);
  return text;
}

struct Refusal {
  std::string name;
  // Arranges the fault in `folder` and returns the library path that the record names.
  std::function<std::string(const std::string& folder)> arrange;
  std::string problem;  // after "refusing the library 'PATH': "; FOLDER stands for the folder
  bool needsRoot = false;
  RegistryScope scope = RegistryScope::user;
};

constexpr const char* openFolder =
    "the folder 'FOLDER/open' above it may be written by its group or by others (mode 0777) and is not root's "
    "folder with the sticky bit";
constexpr const char* notYours = " is owned by user 65534, neither by you (user 0) nor by root";

TEST_F(LibraryTrust, AnUntrustedLibraryIsRefusedAndNeverRuns) {
  const std::vector<Refusal> cases = {
      {"a library that others may write", [](const std::string& f) { return markingCopy(f + "/lib.so", 0666); },
       "the file 'FOLDER/lib.so' may be written by its group or by others (mode 0666)"},
      {"a library in a folder that others may write",
       [](const std::string& f) { return markingCopy(folderOf(f + "/open", 0777) + "/lib.so"); }, openFolder},
      {"a link to a library in a folder that others may write",
       [](const std::string& f) {
         markingCopy(folderOf(f + "/open", 0777) + "/lib.so");
         return linkTo("open/lib.so", f + "/lib.so");
       },
       openFolder},
      {"a library reached through a link to a folder that others may write",
       [](const std::string& f) {
         markingCopy(folderOf(f + "/open", 0777) + "/lib.so");
         return linkTo("open", f + "/way") + "/lib.so";
       },
       openFolder},
      {"another user's library",
       [](const std::string& f) {
         std::string path = markingCopy(f + "/lib.so");
         EXPECT_EQ(::chown(path.c_str(), testing::nobody, testing::nobody), 0);
         return path;
       },
       std::string("the file 'FOLDER/lib.so'") + notYours, true},
      {"another user's link to a library of yours",
       [](const std::string& f) { return linkTo(markingCopy(f + "/mine.so"), f + "/lib.so", true); },
       std::string("the symbolic link 'FOLDER/lib.so'") + notYours, true},
      {"a library in another user's sticky folder",
       [](const std::string& f) { return markingCopy(folderOf(f + "/theirs", 01777, true) + "/lib.so"); },
       std::string("the folder 'FOLDER/theirs' above it") + notYours, true},
      {"a machine-wide record of a library that is not root's",
       [](const std::string& f) {
         std::string path = markingCopy(f + "/lib.so");
         EXPECT_EQ(::chown(path.c_str(), testing::nobody, testing::nobody), 0);
         return path;
       },
       "the file 'FOLDER/lib.so' is owned by user 65534, not by root", true, RegistryScope::system},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Refusal& c = cases[i];
    SCOPED_TRACE(c.name);
    if (c.needsRoot && ::geteuid() != 0) continue;  // giving a file to another user needs root
    const std::string f = folderOf(folder() + "/case" + std::to_string(i), 0700);
    const std::string library = c.arrange(f);
    const std::string expected = "refusing the library '" + library + "': " + replaced(c.problem, f);

    std::filesystem::remove(registry());
    std::filesystem::remove(systemRegistry());
    recordClassOf(library, c.scope);
    Ref<Unknown> object;
    Status s = createObject(fixture::panelClsid, object);
    EXPECT_EQ(s.code(), code::libraryNotLoaded);
    EXPECT_EQ(s.description(), expected);
    const TypeLibraryInfo* typeLibrary = nullptr;
    s = loadTypeLibrary(fixture::libid, 2, typeLibrary);
    EXPECT_EQ(s.code(), code::libraryNotLoaded);
    EXPECT_EQ(s.description(), expected);

    const std::string recorded = c.scope == RegistryScope::system ? systemRegistry() : registry();
    const std::string before = testing::readFile(recorded);
    s = registerLibrary(library, c.scope);
    EXPECT_EQ(s.code(), code::libraryNotLoaded);
    EXPECT_EQ(s.description(), expected);
    EXPECT_EQ(testing::readFile(recorded), before);
    EXPECT_FALSE(ran());
  }
}

TEST_F(LibraryTrust, ATrustedLibraryRunsWhereverItIsReached) {
  // The same fixture in trusted places is loaded: what refuses it above is the trust check.
  const std::string shared = folder() + "/shared";
  const bool root = ::geteuid() == 0;
  if (root) folderOf(shared, 01777);  // root's sticky folder, as /tmp
  const std::vector<std::string> libraries = {
      markingCopy(folder() + "/lib.so"),
      linkTo(markingCopy(folderOf(folder() + "/real", 0755) + "/lib.so"), folder() + "/link.so"),
      root ? markingCopy(shared + "/lib.so") : markingCopy(folder() + "/other.so"),
  };
  for (const std::string& library : libraries) {
    SCOPED_TRACE(library);
    recordClassOf(library, RegistryScope::user);
    Ref<Unknown> object;
    EXPECT_EQ(createObject(fixture::panelClsid, object).code(), code::notAServer);
    EXPECT_TRUE(ran());
  }
}

}  // namespace
}  // namespace automation
