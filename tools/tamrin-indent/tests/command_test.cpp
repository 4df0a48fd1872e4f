// The tamrin-indent binary end to end: what it writes, where, and with which exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

class TamrinIndentCommand : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tamrin-indent-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    for (const char* name : {"module.bas", "form.frm", "class.cls"}) {
      fs::copy_file(fs::path(TAMRIN_INDENT_DATA) / name, dir_ / name);
    }
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string expected(const std::string& name) {
    return readFile(fs::path(TAMRIN_INDENT_DATA) / (name + ".indented"));
  }
  fs::path path(const std::string& name) const { return dir_ / name; }

  // Runs the command in the test's folder, with `input` on its standard input.
  Outcome run(const std::string& arguments, const std::string& input = "") const {
    writeFile(dir_ / ".in", input);
    const std::string command = "cd '" + dir_.string() + "' && '" TAMRIN_INDENT_BINARY "' " +
                                arguments + " < .in > .out 2> .err";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir_ / ".out"),
            readFile(dir_ / ".err")};
  }

  fs::path dir_;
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

TEST_F(TamrinIndentCommand, InPlaceRewritesOnlyWhatChangesAndKeepsPermissions) {
  writeFile(path("done.bas"), expected("module.bas"));
  fs::permissions(path("module.bas"), fs::perms(0640));
  fs::create_symlink("class.cls", path("link.cls"));
  struct stat done {};
  ASSERT_EQ(::stat(path("done.bas").c_str(), &done), 0);

  const Outcome outcome = run("-i module.bas done.bas link.cls");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out + outcome.err, "");

  EXPECT_EQ(readFile(path("module.bas")), expected("module.bas"));
  EXPECT_EQ(fs::status(path("module.bas")).permissions(), fs::perms(0640));
  // The link still names its target, which holds the new text.
  EXPECT_TRUE(fs::is_symlink(path("link.cls")));
  EXPECT_EQ(readFile(path("class.cls")), expected("class.cls"));
  // A file that would not change is not even rewritten.
  struct stat after {};
  ASSERT_EQ(::stat(path("done.bas").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, done.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, done.st_mtim.tv_nsec);
  // No temporary file is left behind.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename().string().find(".save-"), std::string::npos) << entry.path();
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
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  fs::create_directory(path("locked"));
  fs::copy_file(path("module.bas"), path("locked/module.bas"));
  fs::permissions(path("locked"), fs::perms(0555));
  const Outcome outcome = run("-i locked/module.bas");
  fs::permissions(path("locked"), fs::perms(0755));
  EXPECT_EQ(outcome.status, 3);
  EXPECT_NE(outcome.err.find("locked/module.bas: cannot create a temporary file"), std::string::npos);
  EXPECT_EQ(readFile(path("locked/module.bas")), readFile(path("module.bas")));
}

TEST_F(TamrinIndentCommand, HelpShowsTheOptionsAndAnExample) {
  const Outcome outcome = run("--help");
  EXPECT_EQ(outcome.status, 0);
  for (const char* text : {"--in-place", "--check", "--lines", "--column", "Examples:"}) {
    EXPECT_NE(outcome.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
