#include "module_file_lock.h"

#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <thread>

#include "environment/module_file_error.h"

namespace environment::detail {

void lockBy(int fd, LockKind kind, std::chrono::steady_clock::time_point deadline, std::chrono::milliseconds wait,
            const std::string& name) {
  using Clock = std::chrono::steady_clock;
  // Polled rather than blocked on, so that the wait has an end and a reply that can be given.
  constexpr std::chrono::milliseconds kFirstPause{1};
  constexpr std::chrono::milliseconds kLongestPause{25};
  const int operation = (kind == LockKind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  std::chrono::milliseconds pause = kFirstPause;
  for (;;) {
    if (::flock(fd, operation) == 0) return;
    if (errno == EINTR) continue;
    // A file system that keeps no locks (some network ones) leaves every program unlocked alike:
    // the file is read and written as before locks were taken, rather than refused.
    if (errno == ENOLCK || errno == EOPNOTSUPP) return;
    if (errno != EWOULDBLOCK) {
      ModuleFileFailureDetails details;
      details.systemError = errno;
      throw ModuleFileError(name, ModuleFileFailure::CannotLock, details);
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      ModuleFileFailureDetails details;
      details.value = static_cast<std::uint32_t>(wait.count());
      throw ModuleFileError(name, ModuleFileFailure::LockedByAnother, details);
    }
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, kLongestPause);
  }
}

}  // namespace environment::detail
