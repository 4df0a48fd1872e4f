/*
 * Takes a file's identity from its metadata and a hash of its contents, both read through one
 * descriptor so that they concern the same file.
 */
#include "recovery_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace atelier::recovery {
namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;
constexpr std::int64_t kNsPerSecond = 1000000000;
constexpr std::size_t kReadBlock = 65536;

std::int64_t nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * kNsPerSecond + time.tv_nsec;
}

// Carries a hash on over more bytes, so hashing "ab" and then "c" equals hashing "abc". The cast
// keeps bytes above 0x7F from being sign-extended into the upper bits.
std::uint64_t hashOn(std::uint64_t hash, std::string_view bytes) {
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= kFnvPrime;
  }
  return hash;
}

}  // namespace

std::uint64_t hashOf(std::string_view bytes) { return hashOn(kFnvOffset, bytes); }

std::optional<FileIdentity> identityOf(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting for a writer when `path` is a FIFO, which the S_ISREG
  // test then turns away.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<FileIdentity> identity;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    std::uint64_t hash = kFnvOffset;
    std::string block(kReadBlock, '\0');
    bool whole = true;
    for (;;) {
      const ssize_t n = ::read(fd, block.data(), block.size());
      if (n < 0 && errno == EINTR) continue;
      // After a read error the hash covers only part of the file, so no identity is given.
      if (n < 0) whole = false;
      if (n <= 0) break;
      hash = hashOn(hash, std::string_view(block.data(), static_cast<std::size_t>(n)));
    }
    if (whole) {
      identity = FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                              static_cast<std::uint64_t>(st.st_ino),
                              static_cast<std::uint64_t>(st.st_size),
                              nanoseconds(st.st_mtim),
                              nanoseconds(st.st_ctim),
                              hash};
    }
  }
  ::close(fd);
  return identity;
}

}  // namespace atelier::recovery
