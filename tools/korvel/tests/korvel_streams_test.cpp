// The korvel command's standard streams when they fail: an answer that cannot be written or an
// input that cannot be read stops the command with one message and status 4, never silently.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "command_modes.h"
#include "command_runner.h"

namespace korvel::cli::testing {
namespace {

const std::string kFullOutput = "korvel: cannot write to standard output: No space left on device\n";
const std::string kClosedOutput = "korvel: cannot write to standard output: Bad file descriptor\n";
const std::string kDirectoryInput = "korvel: cannot read standard input: Is a directory\n";
const std::string kClosedInput = "korvel: cannot read standard input: Bad file descriptor\n";

struct Case {
  const char* rule;
  std::vector<std::string> args;
  std::string input;
  Streams streams;
  std::string out;
  std::string err;
  int status;
};

const Stream kFull = Stream::file("/dev/full");
const Stream kDirectory = Stream::file("/");
const Stream kClosed = Stream::closed();

const Case kCases[] = {
    {"texts to a full device", {"1+1", "2+2"}, "", {{}, kFull, {}}, "", kFullOutput, 4},
    {"--json to a full device", {"--json", "1+1"}, "", {{}, kFull, {}}, "", kFullOutput, 4},
    {"standard input to a full device", {}, "1\n2\n", {{}, kFull, {}}, "", kFullOutput, 4},
    {"the prompt to a full device", {"-i"}, "1\n", {{}, kFull, {}}, "", kFullOutput, 4},
    {"--help to a full device", {"--help"}, "", {{}, kFull, {}}, "", kFullOutput, 4},
    {"--version to a full device", {"--version"}, "", {{}, kFull, {}}, "", kFullOutput, 4},
    // The value is written before its report, which then finds standard error full.
    {"reports to a full standard error", {"1/0", "2"}, "", {{}, {}, kFull}, "0\n", "", 4},
    {"a closed standard output", {"1"}, "", {{}, kClosed, {}}, "", kClosedOutput, 4},
    // Nothing to write is nothing lost.
    {"a closed standard output, nothing written", {"-"}, "", {{}, kClosed, {}}, "", "", 0},

    {"a directory as standard input", {}, "", {kDirectory, {}, {}}, "", kDirectoryInput, 4},
    {"a closed standard input", {}, "", {kClosed, {}, {}}, "", kClosedInput, 4},
    // The texts before - are answered; those after it are not, once reading has failed.
    {"- reads a directory", {"x=1", "-", "x+1"}, "", {kDirectory, {}, {}}, "1\n", kDirectoryInput, 4},
    {"the prompt reads a directory", {"-i", "7"}, "", {kDirectory, {}, {}}, "7\n", kDirectoryInput, 4},
    {"the prompt on a closed standard input", {"-i"}, "", {kClosed, {}, {}}, "", kClosedInput, 4},
    {"a closed standard input that is not read", {"1+1"}, "", {kClosed, {}, {}}, "2\n", "", 0},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.rule; }

class KorvelStreams : public ::testing::TestWithParam<std::tuple<Case, Mode>> {};

// In the automation mode the registry and the library are opened before any text is read: with a
// standard descriptor closed they would take its number, and be read or written in its place.
TEST_P(KorvelStreams, FailingStreamsStopTheCommandWithStatusFour) {
  const auto& [c, mode] = GetParam();
  const CommandResult result = runCommand(argumentsIn(mode, c.args), c.input, c.streams);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(result.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Cases, KorvelStreams,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Mode::Direct, Mode::Automation)),
                         [](const auto& info) { return caseAndModeName(info); });

// Sets a disposition for SIGPIPE or SIGXFSZ that the commands started meanwhile inherit.
class SignalDisposition {
public:
  SignalDisposition(int signal, void (*handler)(int)) : signal_(signal), previous_(std::signal(signal, handler)) {}
  ~SignalDisposition() { std::signal(signal_, previous_); }
  SignalDisposition(const SignalDisposition&) = delete;
  SignalDisposition& operator=(const SignalDisposition&) = delete;

private:
  int signal_;
  void (*previous_)(int);
};

// A reader that went away (`korvel … | head -1`) ends the command quietly: by SIGPIPE, as it
// ends other commands, or where SIGPIPE is ignored with status 4 and still no message.
TEST(KorvelStreamsPipe, AClosedPipeEndsTheCommandQuietly) {
  std::string lines;
  for (int i = 0; i < 1000; ++i) lines += std::to_string(i) + "\n";
  for (const bool ignored : {false, true}) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    const SignalDisposition disposition(SIGPIPE, ignored ? SIG_IGN : SIG_DFL);
    const CommandResult result = runCommand({}, lines, {{}, Stream::descriptor(ends[1]), {}});
    close(ends[1]);
    EXPECT_EQ(result.err, "") << ignored;
    if (ignored) {
      EXPECT_EQ(result.status, 4);
    } else {
      EXPECT_EQ(result.signal, SIGPIPE);
    }
  }
}

// A file that cannot grow (here by the file size limit, as on a full file system) keeps every
// answer that fitted, the last one cut where the space ended, and the command says why it stopped.
// SIGXFSZ keeps its default action, which would end a command that did not ignore it itself.
TEST(KorvelStreamsFile, AFileThatCannotGrowKeepsWhatFittedAndStops) {
  constexpr rlim_t kLimit = 1000;
  std::vector<std::string> args;
  std::string expected;
  for (int i = 0; i < 200; ++i) {
    args.push_back("1000000+" + std::to_string(i));
    expected += std::to_string(1000000 + i) + "\n";
  }
  const std::string path = std::filesystem::temp_directory_path() / "korvel_streams_test.XXXXXX";
  std::string name = path;
  const int fd = mkstemp(name.data());
  ASSERT_GE(fd, 0);
  close(fd);

  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  CommandResult result;
  {
    const SignalDisposition disposition(SIGXFSZ, SIG_DFL);
    rlimit limited = previous;
    limited.rlim_cur = kLimit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    result = runCommand(args, "", {{}, Stream::file(name.c_str()), {}});
    setrlimit(RLIMIT_FSIZE, &previous);
  }
  std::error_code error;
  const auto size = std::filesystem::file_size(name, error);
  std::string written(kLimit, '\0');
  const int in = open(name.c_str(), O_RDONLY);
  ASSERT_GE(in, 0);
  ASSERT_EQ(read(in, written.data(), written.size()), static_cast<ssize_t>(kLimit));
  close(in);
  std::filesystem::remove(name);

  EXPECT_EQ(size, kLimit);
  EXPECT_EQ(written, expected.substr(0, kLimit));
  EXPECT_EQ(result.err, "korvel: cannot write to standard output: File too large\n");
  EXPECT_EQ(result.status, 4);
}

}  // namespace
}  // namespace korvel::cli::testing
