// Runs the built korvel command as a user would, with arguments and standard input, and
// collects what it wrote and how it ended.
#pragma once

#include <string>
#include <vector>

namespace korvel::cli::testing {

struct CommandResult {
  std::string out;
  std::string err;
  int status = -1;  // the exit status; -1 when the command did not exit normally
  int signal = 0;   // the signal that ended it, 0 when it exited
};

// Where one standard stream of the command goes instead of a temporary file that the result
// holds (standard input: that holds the input given).
struct Stream {
  enum Kind { Captured, File, Descriptor, Closed };
  Kind kind = Captured;
  const char* path = nullptr;  // File: opened for the command, read-only for input, write-only otherwise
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

CommandResult runCommand(const std::vector<std::string>& args, const std::string& input, const Streams& streams = {});

// A running command whose standard input and output are pipes, to watch it answer line by line.
class PipedCommand {
public:
  explicit PipedCommand(const std::vector<std::string>& args);
  ~PipedCommand();
  PipedCommand(const PipedCommand&) = delete;
  PipedCommand& operator=(const PipedCommand&) = delete;

  void write(const std::string& text);
  // What the command writes within `timeoutMs` until `expected` bytes have arrived.
  std::string read(std::size_t expected, int timeoutMs);
  void closeInput();
  int wait();

private:
  int pid_ = -1;
  int in_ = -1;
  int out_ = -1;
};

}  // namespace korvel::cli::testing
