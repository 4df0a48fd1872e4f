#include "standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace korvel::cli {

static bool holdIfClosed(int fd, int flags) noexcept {
  if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) return false;
  // The lowest free number is `fd` itself, as every number below it is open.
  const int held = open("/dev/null", flags);
  if (held != fd && held >= 0) close(held);
  return true;
}

ClosedDescriptors holdClosedStandardDescriptors() noexcept {
  ClosedDescriptors closed;
  // In order, so that each open below lands on the number being held.
  closed.input = holdIfClosed(STDIN_FILENO, O_RDONLY);
  closed.output = holdIfClosed(STDOUT_FILENO, O_WRONLY);
  closed.error = holdIfClosed(STDERR_FILENO, O_WRONLY);
  return closed;
}

}  // namespace korvel::cli
