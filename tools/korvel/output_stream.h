// One of the command's standard output streams, written straight to its descriptor: each text
// is written whole or the write throws StreamError, so no answer is ever lost silently.
#pragma once

#include <string>
#include <string_view>

namespace korvel::cli {

class OutputStream {
public:
  // `name` is how messages call it ("standard output"); `closed`: the descriptor was closed when
  // the command started, so every write fails as it would have.
  OutputStream(int fd, std::string name, bool closed) noexcept;

  // Writes all of `text`, through short writes and interruptions; throws StreamError.
  // Writing nothing always succeeds.
  void write(std::string_view text);
  // The final check: closing is where a file system may report writes it had deferred.
  void close();

private:
  int fd_;
  std::string name_;
  bool closed_;
};

}  // namespace korvel::cli
