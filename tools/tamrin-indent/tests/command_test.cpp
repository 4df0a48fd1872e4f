// The tamrin-indent binary end to end: what it writes, where, and with which exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "process_runner.h"
#include "temporary_folder.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

class TamrinIndentCommand : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* name : {"module.bas", "form.frm", "class.cls"}) {
      fs::copy_file(fs::path(TAMRIN_INDENT_DATA) / name, dir_ / name);
    }
  }

  static std::string expected(const std::string& name) {
    return readFile(fs::path(TAMRIN_INDENT_DATA) / (name + ".indented"));
  }
  fs::path path(const std::string& name) const { return dir_ / name; }
  struct stat status(const std::string& name) const {
    struct stat result {};
    EXPECT_EQ(::stat(path(name).c_str(), &result), 0) << name;
    return result;
  }
  // No temporary file or copy is left behind.
  void expectNoLeftover() const {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir_)) {
      EXPECT_EQ(entry.path().filename().string().find(".save-"), std::string::npos) << entry.path();
    }
  }

  // Runs the command in the test's folder, with `input` on its standard input.
  Outcome run(const std::string& arguments, const std::string& input = "") const {
    return shell(kBinary + " " + arguments, input);
  }
  // Runs a shell command line in the test's folder; the last command's output is the outcome's.
  Outcome shell(const std::string& line, const std::string& input = "") const {
    kt::testing::ProcessResult result = kt::testing::runShell(line, input, dir_.string());
    return {result.status, std::move(result.out), std::move(result.err)};
  }

  // The command as an unprivileged user runs it, or nothing, with the reason in `why`. Anyone
  // but root is such a user already. Root runs a copy of the binary (where it was built may be
  // out of nobody's reach) as nobody through setpriv, and gives nobody the test's folder and
  // every file in it.
  std::optional<std::string> asUnprivilegedUser(std::string& why) const {
    if (::geteuid() != 0) return kBinary;
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) {
      why = "the system has no user nobody to run as";
      return std::nullopt;
    }
    const std::string setpriv = "setpriv --reuid=" + std::to_string(nobody->pw_uid) +
                                " --regid=" + std::to_string(nobody->pw_gid) + " --clear-groups ";
    if (kt::testing::runShell(setpriv + "true").status != 0) {
      why = "setpriv (util-linux) cannot run a command as nobody here";
      return std::nullopt;
    }
    fs::copy_file(TAMRIN_INDENT_BINARY, dir_ / "tamrin-indent", fs::copy_options::overwrite_existing);
    EXPECT_EQ(::chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir_)) {
      EXPECT_EQ(::lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0) << entry.path();
    }
    return setpriv + "./tamrin-indent";
  }

  inline static const std::string kBinary = "'" TAMRIN_INDENT_BINARY "'";
  kt::testing::TemporaryFolder folder_{"tamrin-indent"};
  const fs::path dir_ = folder_.path();
};

TEST_F(TamrinIndentCommand, WritesEachFileReindentedToStandardOutput) {
  for (const std::string name : {"module.bas", "form.frm", "class.cls"}) {
    const Outcome outcome = run(name);
    EXPECT_EQ(outcome.status, 0) << name;
    EXPECT_EQ(outcome.out, expected(name)) << name;
    EXPECT_EQ(outcome.err, "") << name;
  }
  EXPECT_EQ(run("module.bas form.frm").out, expected("module.bas") + expected("form.frm"));
}

TEST_F(TamrinIndentCommand, ReadsStandardInputWithoutFileOrWithDash) {
  const std::string module = readFile(path("module.bas"));
  EXPECT_EQ(run("", module).out, expected("module.bas"));
  EXPECT_EQ(run("-", module).out, expected("module.bas"));
  EXPECT_EQ(run("--check", module).err, "<stdin>: would be re-indented\n");
}

TEST_F(TamrinIndentCommand, CheckNamesTheFilesThatWouldChangeAndWritesNothing) {
  writeFile(path("done.bas"), expected("module.bas"));
  const Outcome outcome = run("--check module.bas done.bas class.cls");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "module.bas: would be re-indented\nclass.cls: would be re-indented\n");
  EXPECT_EQ(readFile(path("module.bas")), readFile(fs::path(TAMRIN_INDENT_DATA) / "module.bas"));

  // The command's own output is left as it is: a second run changes nothing.
  const Outcome again = run("--check done.bas");
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.err, "");
}

TEST_F(TamrinIndentCommand, InPlaceRewritesOnlyWhatChangesAndKeepsPermissionsAndLinks) {
  writeFile(path("done.bas"), expected("module.bas"));
  fs::permissions(path("module.bas"), fs::perms(0640));
  fs::create_symlink("class.cls", path("link.cls"));
  fs::create_hard_link(path("form.frm"), path("hard.frm"));
  const struct stat done = status("done.bas");
  const ino_t form = status("form.frm").st_ino;

  const Outcome outcome = run("-i module.bas done.bas link.cls form.frm");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out + outcome.err, "");

  EXPECT_EQ(readFile(path("module.bas")), expected("module.bas"));
  EXPECT_EQ(fs::status(path("module.bas")).permissions(), fs::perms(0640));
  // The link still names its target, which holds the new text.
  EXPECT_TRUE(fs::is_symlink(path("link.cls")));
  EXPECT_EQ(readFile(path("class.cls")), expected("class.cls"));
  // The other hard link sees the new text: the file was rewritten through its inode.
  EXPECT_EQ(readFile(path("hard.frm")), expected("form.frm"));
  EXPECT_EQ(status("form.frm").st_ino, form);
  // A file that would not change is not even rewritten.
  const struct stat after = status("done.bas");
  EXPECT_EQ(after.st_ino, done.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, done.st_mtim.tv_nsec);
  expectNoLeftover();
}

// A file with one link gets a new inode holding the new text: a reader that opened the old one
// reads the old text whole.
TEST_F(TamrinIndentCommand, InPlaceReplacesASingleLinkFileAtomically) {
  const std::string old = readFile(path("module.bas"));
  const ino_t inode = status("module.bas").st_ino;
  const int before = ::open(path("module.bas").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(before, 0);
  EXPECT_EQ(run("-i module.bas").status, 0);
  EXPECT_NE(status("module.bas").st_ino, inode);
  EXPECT_EQ(readFile(path("module.bas")), expected("module.bas"));
  std::string seen(old.size() + 1, '\0');
  EXPECT_EQ(::pread(before, seen.data(), seen.size(), 0), static_cast<ssize_t>(old.size()));
  seen.resize(old.size());
  EXPECT_EQ(seen, old);
  ::close(before);
}

// Twenty runs at once on one module, with one link or two, leave what one run leaves; each of
// them exits 0, and the runs that come after the first find nothing to change.
TEST_F(TamrinIndentCommand, ConcurrentInPlaceRunsLeaveWhatOneRunWould) {
  // Large enough that a rewrite in place takes a while to write.
  std::string module = "Attribute VB_Name = \"Big\"\r\n";
  for (int i = 0; i < 1000; ++i) {
    module += "Sub P" + std::to_string(i) +
              "()\r\nSelect Case x\r\nCase 1\r\ny = 1\r\nCase Else\r\nIf y Then\r\ny = 2\r\nEnd If\r\nEnd "
              "Select\r\nEnd Sub\r\n";
  }
  writeFile(path("big.bas"), module);
  const std::string once = run("big.bas").out;
  ASSERT_NE(once, module);
  const std::string twenty = "pids=; for i in $(seq 20); do " + kBinary +
                             " -i m.bas & pids=\"$pids $!\"; done; "
                             "failed=0; for p in $pids; do wait $p || failed=$((failed+1)); done; echo $failed";
  for (const bool hardLinked : {false, true}) {
    for (int round = 0; round < 10; ++round) {
      fs::remove(path("m.bas"));
      fs::remove(path("other.bas"));
      writeFile(path("m.bas"), module);
      if (hardLinked) fs::create_hard_link(path("m.bas"), path("other.bas"));
      const Outcome outcome = shell(twenty);
      EXPECT_EQ(outcome.out, "0\n") << "hard-linked " << hardLinked << ", round " << round;
      EXPECT_EQ(outcome.err, "");
      EXPECT_EQ(readFile(path("m.bas")), once) << "hard-linked " << hardLinked << ", round " << round;
      if (hardLinked) {
        EXPECT_EQ(readFile(path("other.bas")), once) << "round " << round;
      }
    }
  }
  expectNoLeftover();
}

TEST_F(TamrinIndentCommand, InPlaceKeepsTheOwnerOfAnotherUsersFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file another user's";
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "the system has no user nobody";
  // Root gives the new file nobody's owner and group, then the set-ID bits that the change of
  // owner clears.
  ASSERT_EQ(::chown(path("class.cls").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  ASSERT_EQ(::chmod(path("class.cls").c_str(), 06750), 0);
  Outcome outcome = run("-i class.cls");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(readFile(path("class.cls")), expected("class.cls"));
  EXPECT_EQ(status("class.cls").st_uid, nobody->pw_uid);
  EXPECT_EQ(status("class.cls").st_gid, nobody->pw_gid);
  EXPECT_EQ(status("class.cls").st_mode & 07777, 06750u);

  // Nobody may write root's file through its group but not give a new file to root: the file is
  // rewritten in place.
  std::string why;
  const std::optional<std::string> unprivileged = asUnprivilegedUser(why);
  if (!unprivileged) GTEST_SKIP() << why;
  ASSERT_EQ(::chown(path("module.bas").c_str(), 0, nobody->pw_gid), 0);
  ASSERT_EQ(::chmod(path("module.bas").c_str(), 0664), 0);
  const ino_t inode = status("module.bas").st_ino;
  outcome = shell(*unprivileged + " -i module.bas");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(readFile(path("module.bas")), expected("module.bas"));
  EXPECT_EQ(status("module.bas").st_ino, inode);
  EXPECT_EQ(status("module.bas").st_uid, 0u);
  expectNoLeftover();
}

TEST_F(TamrinIndentCommand, InPlaceRefusesAFileTheUserMayNotWriteAndDoesTheOthers) {
  std::string why;
  const std::optional<std::string> unprivileged = asUnprivilegedUser(why);
  if (!unprivileged) GTEST_SKIP() << why;
  // Read-only and already indented: nothing to write, so nothing to refuse.
  writeFile(path("done.bas"), expected("module.bas"));
  for (const char* name : {"module.bas", "done.bas"}) fs::permissions(path(name), fs::perms(0444));
  const std::string original = readFile(path("module.bas"));

  const Outcome outcome = shell(*unprivileged + " -i module.bas form.frm done.bas");
  EXPECT_EQ(outcome.status, 3);
  EXPECT_EQ(outcome.err, "tamrin-indent: module.bas: may not be written, left as it was: Permission denied\n");
  EXPECT_EQ(readFile(path("module.bas")), original);
  EXPECT_EQ(fs::status(path("module.bas")).permissions(), fs::perms(0444));
  EXPECT_EQ(readFile(path("form.frm")), expected("form.frm"));
  expectNoLeftover();
}

TEST_F(TamrinIndentCommand, InputsThatAreNoRegularFileAreReadButNotRewritten) {
  ASSERT_EQ(::mkfifo(path("pipe.bas").c_str(), 0644), 0);
  struct Case {
    std::string line;
    int status;
    std::string out;
    std::string err;
  };
  // Each command is given a minute, so that one that waits for ever fails instead of hanging.
  const std::string command = "timeout 60 " + kBinary;
  const std::vector<Case> cases = {
      {"cat module.bas | " + command + " /dev/stdin", 0, expected("module.bas"), ""},
      // Refused before the pipe is opened, which would wait for a writer.
      {command + " -i pipe.bas", 3, "", "tamrin-indent: pipe.bas: is not a regular file\n"},
      {"(timeout 60 cat module.bas > pipe.bas &) && " + command + " pipe.bas", 0, expected("module.bas"), ""},
      {"cat module.bas | " + command + " -i /dev/stdin", 3, "", "tamrin-indent: /dev/stdin: is not a regular file\n"},
      {command + " /dev/null", 0, "", ""},
      {command + " /dev/zero", 3, "", "tamrin-indent: /dev/zero: holds a NUL byte (at offset 0), not a module file\n"},
      {"yes | " + command, 3, "", "tamrin-indent: <stdin>: is larger than 1 GiB, not a module file\n"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = shell(c.line);
    EXPECT_EQ(outcome.status, c.status) << c.line;
    EXPECT_EQ(outcome.out, c.out) << c.line;
    EXPECT_EQ(outcome.err, c.err) << c.line;
  }
}

TEST_F(TamrinIndentCommand, LinesReindentsASelectionOnly) {
  const std::string input = "Sub A()\n  x\nIf y Then\nz\nEnd If\n  w\n";
  EXPECT_EQ(run("--lines 3:5 --column 3", input).out, "Sub A()\n  x\n  If y Then\n  \tz\n  End If\n  w\n");
  EXPECT_EQ(run("--lines 2:4", input).out, "Sub A()\nx\nIf y Then\n\tz\nEnd If\n  w\n");
}

TEST_F(TamrinIndentCommand, UsageErrorsWriteNothing) {
  struct Case {
    std::string arguments;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"--lines 3:2 module.bas", "START is after END"},
      {"--lines 0:2 module.bas", "START must be 1 or more"},
      {"--lines 2 module.bas", "expected START:END"},
      {"--lines 1:x module.bas", "\"x\" is not a whole number"},
      {"--lines 1:99999999999 module.bas", "is not a whole number"},
      {"-i --lines 1:99 module.bas", "line 99 is beyond the last line (32)"},
      {"-i --lines 1:1 module.bas", "fewer than two code lines"},
      {"-i --lines 23:24 module.bas", "fewer than two code lines"},
      {"--lines 1:5 --column 0 module.bas", "N must be 1 or more"},
      {"--column 3 module.bas", "--column needs --lines"},
      {"--lines 1:5 module.bas form.frm", "--lines takes a single FILE"},
      {"-i", "-i cannot rewrite standard input"},
      {"-i module.bas -", "-i cannot rewrite standard input"},
      {"-i --check module.bas", "-i and --check exclude each other"},
      {"--lsp module.bas", "--lsp takes no FILE and no other option"},
      {"--lsp --check", "--lsp takes no FILE and no other option"},
      {"--frobnicate module.bas", "frobnicate"},
  };
  const std::string original = readFile(path("module.bas"));
  for (const Case& c : cases) {
    const Outcome outcome = run(c.arguments);
    EXPECT_EQ(outcome.status, 2) << c.arguments;
    EXPECT_EQ(outcome.out, "") << c.arguments;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << c.arguments << ": " << outcome.err;
    EXPECT_EQ(readFile(path("module.bas")), original) << c.arguments;
  }
}

TEST_F(TamrinIndentCommand, FilesThatCannotBeProcessedAreNamedAndTheOthersStillDone) {
  fs::create_directory(path("folder.bas"));
  writeFile(path("binary.bas"), std::string("Sub A()\n\0x\n", 11));
  const Outcome outcome = run("missing.bas folder.bas module.bas binary.bas");
  EXPECT_EQ(outcome.status, 3);
  EXPECT_EQ(outcome.out, expected("module.bas"));
  EXPECT_EQ(outcome.err,
            "tamrin-indent: missing.bas: cannot open: No such file or directory\n"
            "tamrin-indent: folder.bas: is a directory\n"
            "tamrin-indent: binary.bas: holds a NUL byte (at offset 8), not a module file\n");

  // In place, the good file is still rewritten; and a failure outweighs a file that would change.
  EXPECT_EQ(run("-i missing.bas module.bas").status, 3);
  EXPECT_EQ(readFile(path("module.bas")), expected("module.bas"));
  EXPECT_EQ(run("--check form.frm binary.bas").status, 3);
  EXPECT_EQ(run("--check", std::string("x\0", 2)).status, 3);
}

TEST_F(TamrinIndentCommand, AFileThatCannotBeWrittenIsLeftAsItWas) {
  // A file size limit stops root as it stops anyone (the right to raise a limit is no right to
  // pass it), with no file system to mount: `ulimit -f 8` allows 8 blocks of 512 or 1024 bytes,
  // as the shell counts them, and a module of 120 KB fails halfway, in the new file beside it or,
  // for a file with two links, in the copy of its old bytes.
  std::string large = "Public Sub A()\n";
  for (int i = 0; i < 20'000; ++i) large += "x = 1\n";
  large += "End Sub\n";
  writeFile(path("large.bas"), large);
  writeFile(path("linked.bas"), large);
  fs::create_hard_link(path("linked.bas"), path("other.bas"));
  struct Case {
    std::string file;
    std::string problem;
  };
  const Case cases[] = {
      {"large.bas", "cannot write: File too large"},
      {"linked.bas", "cannot copy its old bytes beside it: File too large"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = shell("ulimit -f 8 && " + kBinary + " -i " + c.file);
    EXPECT_EQ(outcome.status, 3) << c.file;
    EXPECT_EQ(outcome.err, "tamrin-indent: " + c.file + ": " + c.problem + "\n");
    EXPECT_EQ(readFile(path(c.file)), large) << c.file;
  }
  EXPECT_EQ(readFile(path("other.bas")), large);

  // A folder where no file can be created stops an unprivileged user.
  fs::create_directory(path("locked"));
  fs::copy_file(path("module.bas"), path("locked/module.bas"));
  std::string why;
  const std::optional<std::string> unprivileged = asUnprivilegedUser(why);
  if (!unprivileged) GTEST_SKIP() << why;
  fs::permissions(path("locked"), fs::perms(0555));
  const Outcome outcome = shell(*unprivileged + " -i locked/module.bas");
  fs::permissions(path("locked"), fs::perms(0755));
  EXPECT_EQ(outcome.status, 3);
  EXPECT_EQ(outcome.err,
            "tamrin-indent: locked/module.bas: cannot create a temporary file beside it: Permission denied\n");
  EXPECT_EQ(readFile(path("locked/module.bas")), readFile(path("module.bas")));
  expectNoLeftover();
}

TEST_F(TamrinIndentCommand, HelpShowsTheOptionsAndAnExampleAndVersionTheRelease) {
  const Outcome outcome = run("--help");
  EXPECT_EQ(outcome.status, 0);
  for (const char* text : {"--in-place", "--check", "--lines", "--column", "--version", "Examples:"}) {
    EXPECT_NE(outcome.out.find(text), std::string::npos) << text;
  }
  const Outcome version = run("--version module.bas");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tamrin-indent " TAMRIN_INDENT_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

}  // namespace
