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
};

CommandResult runCommand(const std::vector<std::string>& args, const std::string& input);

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
