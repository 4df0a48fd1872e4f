// Module files on disk: what loading refuses, what read-only means, and saves that keep the
// file the one it was (owner, permissions, access control list, links) or leave it as it was.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "environment/module_file_io.h"
#include "temporary_folder.h"

namespace environment {
namespace {

namespace fs = std::filesystem;

class ModuleFileOnDisk : public ::testing::Test {
protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::perms permissions(const std::string& name) const { return fs::status(dir_ / name).permissions(); }
  struct stat status(const std::string& name) const {
    struct stat result {};
    EXPECT_EQ(::stat(path(name).c_str(), &result), 0) << name;
    return result;
  }
  // Every name in the folder, so that a leftover temporary file shows.
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) found.insert(entry.path().filename());
    return found;
  }
  // The message of what `action` throws, or "" when it throws nothing.
  template <class Action>
  static std::string failure(Action&& action) {
    try {
      action();
    } catch (const ModuleFileError& error) {
      return error.what();
    }
    return "";
  }

  // What `action` throws when an unprivileged user runs it. Root runs it in a child process as
  // the user nobody, to whom this test's folder is given. Nothing, with the reason in `why`, when
  // root cannot become that user.
  template <class Action>
  std::optional<std::string> failureAsUnprivilegedUser(Action&& action, std::string& why) const {
    if (::geteuid() != 0) return failure(action);
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) {
      why = "the system has no user nobody to run as";
      return std::nullopt;
    }
    if (::chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
      why = "the test's folder cannot be given to nobody";
      return std::nullopt;
    }
    int channel[2];
    if (::pipe(channel) != 0) {
      why = "no pipe to the child process";
      return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(channel[0]);
      // A leading NUL cannot start a message of a module file error.
      std::string message(1, '\0');
      if (::setgroups(0, nullptr) == 0 && ::setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) == 0 &&
          ::setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) == 0) {
        message = failure(action);
      }
      const bool sent = ::write(channel[1], message.data(), message.size()) == static_cast<ssize_t>(message.size());
      ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    std::string message;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
      message.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    int exit = 0;
    if (child < 0 || ::waitpid(child, &exit, 0) != child || !WIFEXITED(exit) || WEXITSTATUS(exit) != 0) {
      ADD_FAILURE() << "the child process did not report";
      return "";
    }
    if (message == std::string(1, '\0')) {
      why = "root cannot become nobody here";
      return std::nullopt;
    }
    return message;
  }

  kt::testing::TemporaryFolder folder_{"module-file"};
  const fs::path dir_ = folder_.path();
};

// Access control lists as the kernel keeps them in their extended attribute: a version, then
// entries of tag, permissions and identifier, in the order of their tags.
std::string accessControlList(std::uint32_t namedUser) {
  constexpr std::uint32_t kNoIdentifier = 0xFFFFFFFF;
  const std::uint32_t entries[][3] = {
      {0x01, 6, kNoIdentifier},  // owner: rw
      {0x02, 6, namedUser},      // the named user: rw
      {0x04, 4, kNoIdentifier},  // group: r
      {0x10, 6, kNoIdentifier},  // mask: rw
      {0x20, 0, kNoIdentifier},  // others: nothing
  };
  std::string list;
  const auto put = [&list](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) list += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);
  for (const auto& entry : entries) {
    put(entry[0], 2);
    put(entry[1], 2);
    put(entry[2], 4);
  }
  return list;
}

// The access control list of a file, or "" when it has none.
std::string accessControlListOf(const std::string& file) {
  char buffer[256];
  const ssize_t size = ::getxattr(file.c_str(), "system.posix_acl_access", buffer, sizeof buffer);
  return size < 0 ? "" : std::string(buffer, static_cast<std::size_t>(size));
}

// Runs with a file size limit of 4096 bytes, which root meets as well; the write that passes it
// fails instead of ending the process.
template <class Action>
std::string failureWithASmallFileSizeLimit(Action&& action) {
  rlimit before{};
  EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto signal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 4096;
  EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string message;
  try {
    action();
  } catch (const ModuleFileError& error) {
    message = error.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, signal);
  return message;
}

constexpr const char* kModule = "VERSION 1.0 CLASS\r\nBEGIN\r\nEND\r\nAttribute VB_Name = \"C\"\r\nx = \"caf\xE9\"\r\n";

TEST_F(ModuleFileOnDisk, SavesWhatWasLoadedWithItsEdits) {
  write("c.cls", kModule);
  LoadedModule loaded = loadModuleFile(path("c.cls"));
  EXPECT_FALSE(loaded.readOnly);
  EXPECT_EQ(loaded.module.encoding(), Encoding::Windows1252);
  EXPECT_EQ(loaded.module.codeLines(), std::vector<std::string>{"x = \"caf\xC3\xA9\""});
  loaded.module.replaceCodeLine(0, "x = \"\xC3\xA9t\xC3\xA9\"");
  saveModuleFile(path("c.cls"), loaded.module);
  EXPECT_EQ(read("c.cls"), "VERSION 1.0 CLASS\r\nBEGIN\r\nEND\r\nAttribute VB_Name = \"C\"\r\nx = \"\xE9t\xE9\"\r\n");
  EXPECT_EQ(names(), std::set<std::string>{"c.cls"});
}

TEST_F(ModuleFileOnDisk, ASaveKeepsPermissionsAndLinks) {
  for (const fs::perms mode : {fs::perms(0640), fs::perms(0600), fs::perms(04755)}) {
    write("m.bas", "x\n");
    fs::permissions(path("m.bas"), mode);
    saveModuleFile(path("m.bas"), ModuleFile::read("y\n"));
    EXPECT_EQ(read("m.bas"), "y\n");
    EXPECT_EQ(permissions("m.bas"), mode);
    fs::permissions(path("m.bas"), fs::perms(0644));
  }
  fs::create_symlink("m.bas", dir_ / "link.bas");
  saveModuleFile(path("link.bas"), ModuleFile::read("z\n"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.bas"));
  EXPECT_EQ(read("m.bas"), "z\n");
  EXPECT_EQ(names(), (std::set<std::string>{"link.bas", "m.bas"}));

  // Every hard link sees the new bytes, through the same inode.
  fs::create_hard_link(dir_ / "m.bas", dir_ / "hard.bas");
  const ino_t inode = status("m.bas").st_ino;
  saveModuleFile(path("hard.bas"), ModuleFile::read("Sub A()\n"));
  EXPECT_EQ(read("m.bas"), "Sub A()\n");
  EXPECT_EQ(status("m.bas").st_ino, inode);
  EXPECT_EQ(status("hard.bas").st_nlink, 2u);
  EXPECT_EQ(permissions("m.bas"), fs::perms(0644));
  EXPECT_EQ(names(), (std::set<std::string>{"hard.bas", "link.bas", "m.bas"}));

  // The temporary file's name, longer than the module's, still fits.
  const std::string longest(NAME_MAX, 'm');
  write(longest, "x\n");
  saveModuleFile(path(longest), ModuleFile::read("y\n"));
  EXPECT_EQ(read(longest), "y\n");
  EXPECT_EQ(names().size(), 4u);

  if (::geteuid() == 0) {
    // Root saves another's file as theirs still, set-user-ID bit and all.
    write("theirs.bas", "x\n");
    ASSERT_EQ(::chown(path("theirs.bas").c_str(), 65534, 65534), 0);
    fs::permissions(path("theirs.bas"), fs::perms(04755));
    saveModuleFile(path("theirs.bas"), ModuleFile::read("y\n"));
    struct stat status {};
    ASSERT_EQ(::stat(path("theirs.bas").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_gid, 65534u);
    EXPECT_EQ(permissions("theirs.bas"), fs::perms(04755));
  }
}

TEST_F(ModuleFileOnDisk, ASaveKeepsTheAccessControlListAndGivesNoneToAFileWithout) {
  write("m.bas", "x\n");
  const std::string list = accessControlList(65534);
  if (::setxattr(path("m.bas").c_str(), "system.posix_acl_access", list.data(), list.size(), 0) != 0) {
    GTEST_SKIP() << "the file system of " << dir_ << " keeps no access control lists: " << std::strerror(errno);
  }
  const mode_t mode = status("m.bas").st_mode;
  const ino_t inode = status("m.bas").st_ino;
  saveModuleFile(path("m.bas"), ModuleFile::read("y\n"));
  EXPECT_EQ(read("m.bas"), "y\n");
  EXPECT_NE(status("m.bas").st_ino, inode);
  EXPECT_EQ(accessControlListOf(path("m.bas")), list);
  EXPECT_EQ(status("m.bas").st_mode, mode);

  // A new file takes the folder's default list; the saved one keeps having none.
  fs::create_directory(dir_ / "shared");
  write("shared/plain.bas", "x\n");
  ASSERT_EQ(::chmod(path("shared/plain.bas").c_str(), 0640), 0);
  ASSERT_EQ(::setxattr(path("shared").c_str(), "system.posix_acl_default", list.data(), list.size(), 0), 0);
  saveModuleFile(path("shared/plain.bas"), ModuleFile::read("y\n"));
  EXPECT_EQ(read("shared/plain.bas"), "y\n");
  EXPECT_EQ(accessControlListOf(path("shared/plain.bas")), "");
  EXPECT_EQ(permissions("shared/plain.bas"), fs::perms(0640));
}

TEST_F(ModuleFileOnDisk, AnUnprivilegedUserIsRefusedWhatTheyMayNotWriteAndKeepsOthersOwners) {
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "the system has no user nobody";
  struct Case {
    std::string file;
    mode_t mode;
    bool root;            // the file is root's (for root only), else the running user's
    std::string problem;  // "" when the save is to succeed
  };
  const std::vector<Case> cases = {
      {"mine.bas", 0644, false, ""},
      {"readonly.bas", 0444, false, "may not be written, left as it was: Permission denied"},
      {"locked/m.bas", 0644, false, "cannot create a temporary file beside it: Permission denied"},
      // Only root may give the new file root's ownership: the file is rewritten in place instead.
      {"roots.bas", 0664, true, ""},
  };
  fs::create_directory(dir_ / "locked");
  for (const Case& c : cases) {
    write(c.file, "x\n");
    ASSERT_EQ(::chmod(path(c.file).c_str(), c.mode), 0);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(path(c.file).c_str(), c.root ? 0 : nobody->pw_uid, nobody->pw_gid), 0);
    }
  }
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path("locked").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  }
  ASSERT_EQ(::chmod(path("locked").c_str(), 0555), 0);

  for (const Case& c : cases) {
    if (c.root && ::geteuid() != 0) continue;  // only root can make a file another user's
    const struct stat before = status(c.file);
    std::string why;
    const std::optional<std::string> problem =
        failureAsUnprivilegedUser([&] { writeModuleBytes(path(c.file), "y\n"); }, why);
    if (!problem) GTEST_SKIP() << why;
    EXPECT_EQ(*problem, c.problem.empty() ? "" : path(c.file) + ": " + c.problem) << c.file;
    EXPECT_EQ(read(c.file), c.problem.empty() ? "y\n" : "x\n") << c.file;
    const struct stat after = status(c.file);
    EXPECT_EQ(after.st_uid, before.st_uid) << c.file;
    EXPECT_EQ(after.st_gid, before.st_gid) << c.file;
    EXPECT_EQ(after.st_mode, before.st_mode) << c.file;
    if (c.root) {
      EXPECT_EQ(after.st_ino, before.st_ino) << c.file;
    }
  }
  ASSERT_EQ(::chmod(path("locked").c_str(), 0755), 0);
  EXPECT_EQ(names(), (std::set<std::string>{"locked", "mine.bas", "readonly.bas", "roots.bas"}));
  EXPECT_EQ(fs::directory_iterator(dir_ / "locked")->path().filename(), "m.bas");

  // Loading refuses what the user may not read.
  write("secret.bas", "x\n");
  fs::permissions(path("secret.bas"), fs::perms(0200));
  std::string why;
  const std::optional<std::string> problem =
      failureAsUnprivilegedUser([&] { loadModuleFile(path("secret.bas")); }, why);
  if (!problem) GTEST_SKIP() << why;
  EXPECT_EQ(*problem, path("secret.bas") + ": cannot open: Permission denied");
}

TEST_F(ModuleFileOnDisk, ASaveCreatesAMissingFileAsAnyNewFile) {
  const mode_t mask = ::umask(022);
  saveModuleFile(path("new.bas"), ModuleFile::read("x\n"));
  ::umask(mask);
  EXPECT_EQ(read("new.bas"), "x\n");
  EXPECT_EQ(permissions("new.bas"), fs::perms(0644));
}

TEST_F(ModuleFileOnDisk, LoadingRefusesWhatIsNoModuleFile) {
  fs::create_directory(dir_ / "folder.bas");
  write("binary.bas", std::string("Sub A()\n\0x\n", 11));
  ASSERT_EQ(::mkfifo(path("pipe.bas").c_str(), 0644), 0);
  fs::create_symlink("missing.bas", dir_ / "dangling.bas");
  const std::pair<std::string, std::string> cases[] = {
      {"missing.bas", "cannot open: No such file or directory"},
      {"dangling.bas", "cannot open: No such file or directory"},
      {"folder.bas", "is a directory"},
      {"pipe.bas", "is not a regular file"},
      {"binary.bas", "holds a NUL byte (at offset 8), not a module file"},
      {"late.bas", "holds a NUL byte (at offset 200000), not a module file"},
      {"huge.bas", "is larger than 1 GiB, not a module file"},
  };
  // The NUL byte in a later block than the first; a file as large as no module is (sparse).
  write("late.bas", std::string(200'000, 'x') + '\0');
  write("huge.bas", "");
  fs::resize_file(dir_ / "huge.bas", kMaxModuleFileBytes + 1);
  for (const auto& c : cases) {
    EXPECT_EQ(failure([&] { loadModuleFile(path(c.first)); }), path(c.first) + ": " + c.second);
  }
}

// Each front end words the failures itself: they carry what failed and its parameters.
TEST_F(ModuleFileOnDisk, FailuresCarryTheirKindAndParameters) {
  write("late.bas", std::string(200'000, 'x') + '\0');
  const auto caught = [](auto&& action) -> std::optional<ModuleFileError> {
    try {
      action();
    } catch (const ModuleFileError& error) {
      return error;
    }
    return std::nullopt;
  };
  const std::optional<ModuleFileError> missing = caught([&] { loadModuleFile(path("missing.bas")); });
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->file(), path("missing.bas"));
  EXPECT_EQ(missing->failure(), ModuleFileFailure::CannotOpen);
  EXPECT_EQ(missing->details().systemError, ENOENT);
  EXPECT_EQ(missing->problem(), "cannot open: No such file or directory");
  const std::optional<ModuleFileError> nul = caught([&] { loadModuleFile(path("late.bas")); });
  ASSERT_TRUE(nul);
  EXPECT_EQ(nul->failure(), ModuleFileFailure::HoldsNul);
  EXPECT_EQ(nul->details().offset, 200'000u);
  // A code line that the file's encoding cannot hold names the file once saving finds it.
  ModuleFile module = ModuleFile::read("caf\xE9\n");
  module.replaceCodeLine(0, "\xE4\xB8\xAD");
  const std::optional<ModuleFileError> unsaved = caught([&] { saveModuleFile(path("c.bas"), module); });
  ASSERT_TRUE(unsaved);
  EXPECT_EQ(unsaved->file(), path("c.bas"));
  EXPECT_EQ(unsaved->failure(), ModuleFileFailure::LineNotInWindows1252);
  EXPECT_EQ(unsaved->details().line, 1u);
  EXPECT_EQ(unsaved->details().value, 0x4E2Du);
}

TEST_F(ModuleFileOnDisk, AFileNoOneMayWriteIsReadOnlyEvenForRoot) {
  const std::pair<fs::perms, bool> cases[] = {
      {fs::perms(0644), false},
      {fs::perms(0600), false},
      {fs::perms(0444), true},
      {fs::perms(0400), true},
      {fs::perms(0464), ::geteuid() != 0},  // only the group may write
  };
  for (const auto& [mode, readOnly] : cases) {
    write("m.bas", "x\n");
    fs::permissions(path("m.bas"), mode);
    EXPECT_EQ(loadModuleFile(path("m.bas")).readOnly, readOnly) << static_cast<int>(mode);
    fs::permissions(path("m.bas"), fs::perms(0644));
  }
}

TEST_F(ModuleFileOnDisk, AFailedSaveLeavesTheFileAsItWas) {
  write("m.bas", kModule);
  const std::string file = path("m.bas");

  ModuleFile unencodable = ModuleFile::read(kModule);
  unencodable.replaceCodeLine(0, "x = \"\xE4\xB8\xAD\"");
  EXPECT_EQ(failure([&] { saveModuleFile(file, unencodable); }),
            file + ": code line 1 holds U+4E2D, which Windows-1252 cannot hold");

  ModuleFile nul = ModuleFile::read(kModule);
  nul.replaceCodeLine(0, std::string("x\0", 2));
  EXPECT_EQ(failure([&] { saveModuleFile(file, nul); }),
            file + ": code line 1 holds U+0000, which a module file cannot hold");

  // A write that fails halfway, for root as well: a file size limit below the module's size.
  const std::string large(100'000, 'x');
  EXPECT_EQ(failureWithASmallFileSizeLimit([&] { saveModuleFile(file, ModuleFile::read(large)); }),
            file + ": cannot write: File too large");

  fs::create_directory(dir_ / "folder.bas");
  EXPECT_EQ(failure([&] { saveModuleFile(path("folder.bas"), ModuleFile::read("x\n")); }),
            path("folder.bas") + ": is a directory");
  EXPECT_EQ(failure([&] { saveModuleFile(path("nowhere/m.bas"), ModuleFile::read("x\n")); }),
            path("nowhere/m.bas") + ": cannot create a temporary file beside it: No such file or directory");

  EXPECT_EQ(read("m.bas"), kModule);
  EXPECT_EQ(names(), (std::set<std::string>{"folder.bas", "m.bas"}));
}

TEST_F(ModuleFileOnDisk, AFailedRewriteInPlacePutsTheOldBytesBack) {
  write("m.bas", kModule);
  fs::create_hard_link(dir_ / "m.bas", dir_ / "other.bas");
  const ino_t inode = status("m.bas").st_ino;
  // The new bytes pass the limit halfway; the old ones are written back from their copy.
  EXPECT_EQ(failureWithASmallFileSizeLimit([&] { writeModuleBytes(path("m.bas"), std::string(100'000, 'x')); }),
            path("m.bas") + ": cannot write: File too large");
  EXPECT_EQ(read("other.bas"), kModule);
  EXPECT_EQ(status("m.bas").st_ino, inode);
  EXPECT_EQ(names(), (std::set<std::string>{"m.bas", "other.bas"}));

  // Old bytes that cannot be copied: nothing is written.
  const std::string old(10'000, 'o');
  write("m.bas", old);
  EXPECT_EQ(failureWithASmallFileSizeLimit([&] { writeModuleBytes(path("m.bas"), "y\n"); }),
            path("m.bas") + ": cannot copy its old bytes beside it: File too large");
  EXPECT_EQ(read("other.bas"), old);
  EXPECT_EQ(names(), (std::set<std::string>{"m.bas", "other.bas"}));
}

// A save of a file with one link puts a new file in its place: a reader that opened the old one
// reads the old bytes whole.
TEST_F(ModuleFileOnDisk, ASaveReplacesASingleLinkFileAtomically) {
  write("m.bas", "x\n");
  const ino_t inode = status("m.bas").st_ino;
  const int before = ::open(path("m.bas").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(before, 0);
  saveModuleFile(path("m.bas"), ModuleFile::read("Sub A()\nEnd Sub\n"));
  EXPECT_NE(status("m.bas").st_ino, inode);
  char buffer[16] = {};
  EXPECT_EQ(::pread(before, buffer, sizeof buffer, 0), 2);
  EXPECT_EQ(std::string(buffer), "x\n");
  ::close(before);
  EXPECT_EQ(read("m.bas"), "Sub A()\nEnd Sub\n");
}

TEST_F(ModuleFileOnDisk, ReadsAndRewritesWaitForTheFilesLockWithinALimit) {
  using Access = LockedModuleFile::Access;
  using std::chrono::milliseconds;
  write("m.bas", "x\n");
  fs::create_hard_link(dir_ / "m.bas", dir_ / "hard.bas");
  const int holder = ::open(path("hard.bas").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  // Another program's exclusive lock, through another link: neither a read nor a rewrite goes on.
  const std::string locked = path("m.bas") + ": is locked by another program; gave up after 50 ms";
  const auto open = [&](Access access) {
    return LockedModuleFile(path("m.bas"), access, ReadableFiles::RegularOnly, milliseconds(50)).bytes();
  };
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  EXPECT_EQ(failure([&] { open(Access::Read); }), locked);
  EXPECT_EQ(failure([&] { open(Access::Rewrite); }), locked);
  // A shared one lets reads through, not a rewrite.
  ASSERT_EQ(::flock(holder, LOCK_SH), 0);
  EXPECT_EQ(open(Access::Read), "x\n");
  EXPECT_EQ(failure([&] { open(Access::Rewrite); }), locked);
  ::close(holder);
  EXPECT_EQ(read("hard.bas"), "x\n");
}

// A rewrite that waited for the lock of a file that another rewrite then replaced works on the
// file that took its place.
TEST_F(ModuleFileOnDisk, ARewriteThatWaitedTakesTheFileThatReplacedTheOneItOpened) {
  write("m.bas", "old\n");
  const int holder = ::open(path("m.bas").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    write("new.bas", "new\n");
    fs::rename(dir_ / "new.bas", dir_ / "m.bas");
    ::close(holder);
  });
  LockedModuleFile file(path("m.bas"), LockedModuleFile::Access::Rewrite);
  other.join();
  EXPECT_EQ(file.bytes(), "new\n");
  EXPECT_EQ(file.identity().inode, status("m.bas").st_ino);
  file.replace("newer\n");
  EXPECT_EQ(read("m.bas"), "newer\n");
  EXPECT_EQ(file.identity().inode, status("m.bas").st_ino);
  EXPECT_EQ(file.identity().hash, hashOfBytes("newer\n"));
}

// Through a symbolic link, what is read and what is written are the one file that the link
// named when it was opened, wherever it points by then.
TEST_F(ModuleFileOnDisk, ASymbolicLinkIsResolvedOnce) {
  write("a.bas", "a\n");
  write("b.bas", "b\n");
  fs::create_symlink("a.bas", dir_ / "link.bas");
  LockedModuleFile file(path("link.bas"), LockedModuleFile::Access::Rewrite);
  fs::remove(dir_ / "link.bas");
  fs::create_symlink("b.bas", dir_ / "link.bas");
  file.replace("A\n");
  EXPECT_EQ(read("a.bas"), "A\n");
  EXPECT_EQ(read("b.bas"), "b\n");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.bas"));
}

TEST_F(ModuleFileOnDisk, ADeletedFileIsCreatedAgainWithTheModeItHad) {
  const mode_t mask = ::umask(077);
  createModuleFile(path("m.bas"), "x\n", 0664);
  ::umask(mask);
  EXPECT_EQ(permissions("m.bas"), fs::perms(0664));
  EXPECT_EQ(read("m.bas"), "x\n");
  EXPECT_EQ(names(), std::set<std::string>{"m.bas"});
}

TEST_F(ModuleFileOnDisk, BytesFromAnOpenDescriptor) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  ASSERT_EQ(::write(pipe[1], "x\0y", 3), 3);
  ::close(pipe[1]);
  EXPECT_EQ(failure([&] { readModuleBytes(pipe[0], "<stdin>"); }),
            "<stdin>: holds a NUL byte (at offset 1), not a module file");
  ::close(pipe[0]);

  ASSERT_EQ(::pipe(pipe), 0);
  ASSERT_EQ(::write(pipe[1], "Sub A()\r\n", 9), 9);
  ::close(pipe[1]);
  EXPECT_EQ(readModuleBytes(pipe[0], "<stdin>"), "Sub A()\r\n");
  ::close(pipe[0]);
}

TEST_F(ModuleFileOnDisk, AnyReadableFileGivesBytesButOnlyARegularFileIsTakenToBeRewritten) {
  ASSERT_EQ(::mkfifo(path("pipe.bas").c_str(), 0644), 0);
  write("m.bas", "Sub A()\n");
  EXPECT_EQ(readModuleBytes(path("m.bas"), ReadableFiles::RegularOnly), "Sub A()\n");
  EXPECT_EQ(readModuleBytes("/dev/null", ReadableFiles::Any), "");
  // Its first block holds a NUL byte: the endless device stops at once.
  EXPECT_EQ(failure([] { readModuleBytes("/dev/zero", ReadableFiles::Any); }),
            "/dev/zero: holds a NUL byte (at offset 0), not a module file");
  // Refused before opening: a pipe without a writer does not keep the read waiting.
  for (const std::string& file : {path("pipe.bas"), std::string("/dev/null")}) {
    EXPECT_EQ(failure([&] { readModuleBytes(file, ReadableFiles::RegularOnly); }), file + ": is not a regular file");
  }
  EXPECT_EQ(failure([&] { readModuleBytes(dir_.string(), ReadableFiles::Any); }), dir_.string() + ": is a directory");

  // A named pipe, once a writer comes.
  const pid_t writer = ::fork();
  if (writer == 0) {
    ::alarm(10);  // no reader came: the test has failed already
    const int fd = ::open(path("pipe.bas").c_str(), O_WRONLY);
    ::_exit(fd >= 0 && ::write(fd, "x\n", 2) == 2 ? 0 : 1);
  }
  EXPECT_EQ(readModuleBytes(path("pipe.bas"), ReadableFiles::Any), "x\n");
  int exit = 0;
  ASSERT_EQ(::waitpid(writer, &exit, 0), writer);
  EXPECT_TRUE(WIFEXITED(exit) && WEXITSTATUS(exit) == 0);
}

}  // namespace
}  // namespace environment
