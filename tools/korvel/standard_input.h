// The command's standard input, read straight from its descriptor so that a failed read is an
// error (StreamError) rather than an early end of input.
#pragma once

#include <string>

namespace korvel::cli {

class StandardInput {
public:
  // `closed`: the descriptor was closed when the command started, so reading fails as it would.
  explicit StandardInput(bool closed) noexcept : closed_(closed) {}
  ~StandardInput();
  StandardInput(const StandardInput&) = delete;
  StandardInput& operator=(const StandardInput&) = delete;

  // Appends what one read gives (waiting for it); false at the end of input. Throws StreamError.
  bool readSome(std::string& into);

  enum class Ready { Read, Nothing, Ended };
  // Appends what can be read at once, never waiting: a terminal's input can vanish between
  // being seen and being read (Ctrl-C flushes it). Reads through a descriptor of its own in
  // non-blocking mode, so the shell's keeps its mode (where it cannot be opened, an ordinary read).
  // Throws StreamError.
  Ready readReady(std::string& into);

  int fd() const noexcept;

private:
  bool closed_;
  int nonBlocking_ = -1;  // opened on first use
};

}  // namespace korvel::cli
