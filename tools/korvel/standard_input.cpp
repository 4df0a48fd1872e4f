/*
 * Both reads grow the caller's string by one chunk, read into the new tail and cut it back to what
 * arrived, so bytes already there survive a failure. The waiting read uses the inherited
 * descriptor. The other opens the same input a second time on first use and keeps that descriptor
 * until destruction.
 */
#include "standard_input.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "stream_error.h"

namespace korvel::cli {

namespace {
constexpr std::size_t kChunk = 64 << 10;
}

StandardInput::~StandardInput() {
  if (nonBlocking_ >= 0) close(nonBlocking_);
}

int StandardInput::fd() const noexcept { return STDIN_FILENO; }

bool StandardInput::readSome(std::string& into) {
  if (closed_) throw StreamError("read standard input", EBADF);
  const std::size_t size = into.size();
  into.resize(size + kChunk);
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, into.data() + size, kChunk);
    if (n >= 0) {
      into.resize(size + static_cast<std::size_t>(n));
      return n > 0;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd ready{STDIN_FILENO, POLLIN, 0};
      ::poll(&ready, 1, -1);
    } else if (errno != EINTR) {
      const int error = errno;
      into.resize(size);
      throw StreamError("read standard input", error);
    }
  }
}

StandardInput::Ready StandardInput::readReady(std::string& into) {
  if (closed_) throw StreamError("read standard input", EBADF);
  // Opening anew rather than duplicating gives a separate file description, so O_NONBLOCK does not
  // reach the processes sharing descriptor 0.
  if (nonBlocking_ < 0) nonBlocking_ = open("/proc/self/fd/0", O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  // Without /proc, an ordinary read: it waits only when Ctrl-C flushed the input just before.
  if (nonBlocking_ < 0) return readSome(into) ? Ready::Read : Ready::Ended;
  const std::size_t size = into.size();
  into.resize(size + kChunk);
  ssize_t n = 0;
  while ((n = ::read(nonBlocking_, into.data() + size, kChunk)) < 0 && errno == EINTR) {
  }
  const int error = errno;
  // At the end of input (0) and on failure (-1) this restores the old length.
  into.resize(size + static_cast<std::size_t>(n > 0 ? n : 0));
  if (n > 0) return Ready::Read;
  if (n == 0) return Ready::Ended;
  if (error == EAGAIN || error == EWOULDBLOCK) return Ready::Nothing;
  throw StreamError("read standard input", error);
}

}  // namespace korvel::cli
