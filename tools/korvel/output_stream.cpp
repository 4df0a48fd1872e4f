#include "output_stream.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "stream_error.h"

namespace korvel::cli {

OutputStream::OutputStream(int fd, std::string name, bool closed) noexcept
    : fd_(fd), name_(std::move(name)), closed_(closed) {}

void OutputStream::write(std::string_view text) {
  // Nothing written is nothing lost, even on a closed stream.
  if (closed_ && !text.empty()) throw StreamError("write to " + name_, EBADF);
  while (!text.empty()) {
    const ssize_t n = ::write(fd_, text.data(), text.size());
    if (n >= 0) {
      text.remove_prefix(static_cast<std::size_t>(n));
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A descriptor inherited in non-blocking mode: wait for room rather than fail.
      pollfd room{fd_, POLLOUT, 0};
      ::poll(&room, 1, -1);
    } else if (errno != EINTR) {
      throw StreamError("write to " + name_, errno);
    }
  }
}

void OutputStream::close() {
  if (closed_) return;
  closed_ = true;
  // After EINTR the descriptor is closed all the same on this system; nothing is left to check.
  if (::close(fd_) != 0 && errno != EINTR) throw StreamError("write to " + name_, errno);
}

}  // namespace korvel::cli
