// Runs a program as a test's subject: its arguments, its standard input, and what it wrote on
// standard output and error, with how it ended. Every test that starts a command uses it.
#pragma once

#include <cstddef>
#include <string>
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

// Runs `argv` (its first word the program's path) with the test's environment, in `directory`
// when one is given, and waits for it. Throws std::system_error when it cannot be started.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& input = "",
                         const Streams& streams = {}, const std::string& directory = "");

// A shell command line run by /bin/sh, as runProcess runs a program.
ProcessResult runShell(const std::string& line, const std::string& input = "", const std::string& directory = "");

// A running program whose standard input and output are pipes, to watch it answer line by line.
class PipedProcess {
public:
  explicit PipedProcess(const std::vector<std::string>& argv);
  ~PipedProcess();
  PipedProcess(const PipedProcess&) = delete;
  PipedProcess& operator=(const PipedProcess&) = delete;

  void write(const std::string& text);
  // What the program writes within `timeoutMs` until `expected` bytes have arrived.
  std::string read(std::size_t expected, int timeoutMs);
  void closeInput();
  // The exit status, -1 when the program did not exit normally.
  int wait();

private:
  int pid_ = -1;
  int in_ = -1;
  int out_ = -1;
};

}  // namespace kt::testing
