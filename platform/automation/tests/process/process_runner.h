// Runs a program as a test's subject: its arguments, its standard input, and what it wrote on
// standard output and error, with how it ended. Every test that starts a command uses it.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kt::testing {

struct ProcessResult {
  int status = -1;  // the exit status; -1 when the program did not exit normally
  int signal = 0;   // the signal that ended it, 0 when it exited
  std::string out;
  std::string err;
};

// Where one standard stream of the program goes instead of a temporary file that the result
// holds (standard input: that holds the input given).
struct Stream {
  enum Kind { Captured, File, Descriptor, Closed };
  Kind kind = Captured;
  const char* path = nullptr;  // File: opened for the program, read-only for input, write-only otherwise
  int fd = -1;                 // Descriptor: one of the test's own

  static Stream file(const char* path) { return {File, path, -1}; }
  static Stream descriptor(int fd) { return {Descriptor, nullptr, fd}; }
  static Stream closed() { return {Closed, nullptr, -1}; }
};

struct Streams {
  Stream in;
  Stream out;
  Stream err;
};

// How a program is run beside its arguments and its standard input.
struct ProcessOptions {
  Streams streams;
  std::string directory;  // where it runs: "" for the test's own folder
  // The test's environment with these changes: "NAME=value" sets NAME, a bare "NAME" removes it.
  std::vector<std::string> environment;
  // How long it may run before it is killed (zero: as long as it takes).
  std::chrono::milliseconds timeout{0};
};

// Runs `argv` (its first word the program's path) and waits for it. Throws std::system_error
// when it cannot be started.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& input = "",
                         const ProcessOptions& options = {});

// A shell command line run by /bin/sh, as runProcess runs a program.
ProcessResult runShell(const std::string& line, const std::string& input = "", const std::string& directory = "");

// A running program whose standard input and output are pipes, to watch it answer as it goes;
// its standard error stays the test's, or is a pipe too.
class PipedProcess {
public:
  enum class Errors { Inherited, Piped };

  explicit PipedProcess(const std::vector<std::string>& argv, Errors errors = Errors::Inherited);
  ~PipedProcess();
  PipedProcess(const PipedProcess&) = delete;
  PipedProcess& operator=(const PipedProcess&) = delete;

  // All of `text`, however many writes it takes.
  void write(std::string_view text);
  // What the program writes within `timeoutMs` until `expected` bytes have arrived.
  std::string read(std::size_t expected, int timeoutMs);
  void closeInput();
  // The exit status, -1 when the program did not exit normally.
  int wait();
  // The same, but a program still running after `timeout` (zero: no limit) is killed.
  int wait(std::chrono::milliseconds timeout);
  // Kills the program at once; its status as wait() gives it.
  int kill();

  // While the program runs: its process id, and the read ends of its output and error pipes for a
  // reader of the test's own (error: -1 unless piped). The descriptors stay this object's.
  int pid() const noexcept { return pid_; }
  int output() const noexcept { return out_; }
  int errors() const noexcept { return err_; }

private:
  int pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int err_ = -1;
};

// A running program on a pseudo-terminal of its own, its controlling terminal and its standard
// streams: what the test writes arrives as typed keys (Ctrl-C becomes SIGINT, as the terminal
// makes it), what the program writes is read from the terminal.
class TerminalProcess {
public:
  // `environment` as ProcessOptions takes it; the terminal is `rows` lines of `columns`.
  TerminalProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                  unsigned short rows, unsigned short columns);
  ~TerminalProcess();
  TerminalProcess(const TerminalProcess&) = delete;
  TerminalProcess& operator=(const TerminalProcess&) = delete;

  // The test's side of the terminal, which stays this object's.
  int terminal() const noexcept { return terminal_; }
  // The raw wait status once the program has ended, without waiting; nothing while it runs.
  std::optional<int> ended();

private:
  int pid_ = -1;
  int terminal_ = -1;
  int status_ = 0;
};

}  // namespace kt::testing
