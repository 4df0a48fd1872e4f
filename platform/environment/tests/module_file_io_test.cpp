// Module files on disk: what loading refuses, what read-only means, and saves that either
// replace the file whole or leave it as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "environment/module_file_io.h"

namespace environment {
namespace {

namespace fs = std::filesystem;

class ModuleFileOnDisk : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "module-file-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::perms permissions(const std::string& name) const { return fs::status(dir_ / name).permissions(); }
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

  fs::path dir_;
};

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
  for (const fs::perms mode : {fs::perms(0640), fs::perms(0444), fs::perms(04755)}) {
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
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failure([&] { loadModuleFile(path(c.first)); }), path(c.first) + ": " + c.second);
  }
  if (::geteuid() != 0) {
    write("secret.bas", "x\n");
    fs::permissions(path("secret.bas"), fs::perms(0200));
    EXPECT_EQ(failure([&] { loadModuleFile(path("secret.bas")); }),
              path("secret.bas") + ": cannot open: Permission denied");
  }
}

TEST_F(ModuleFileOnDisk, AFileNoOneMayWriteIsReadOnlyEvenForRoot) {
  const std::pair<fs::perms, bool> cases[] = {
      {fs::perms(0644), false}, {fs::perms(0600), false}, {fs::perms(0444), true}, {fs::perms(0400), true},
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
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto signal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string tooLarge = failure([&] { saveModuleFile(file, ModuleFile::read(large)); });
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, signal);
  EXPECT_EQ(tooLarge, file + ": cannot write: File too large");

  fs::create_directory(dir_ / "folder.bas");
  EXPECT_EQ(failure([&] { saveModuleFile(path("folder.bas"), ModuleFile::read("x\n")); }),
            path("folder.bas") + ": is a directory");
  EXPECT_EQ(failure([&] { saveModuleFile(path("nowhere/m.bas"), ModuleFile::read("x\n")); }),
            path("nowhere/m.bas") + ": cannot create a temporary file beside it: No such file or directory");

  EXPECT_EQ(read("m.bas"), kModule);
  EXPECT_EQ(names(), (std::set<std::string>{"folder.bas", "m.bas"}));

  if (::geteuid() != 0) {
    fs::permissions(dir_, fs::perms(0555));
    EXPECT_EQ(failure([&] { saveModuleFile(file, ModuleFile::read("y\n")); }),
              file + ": cannot create a temporary file beside it: Permission denied");
    fs::permissions(dir_, fs::perms(0755));
    EXPECT_EQ(read("m.bas"), kModule);
  }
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

}  // namespace
}  // namespace environment
