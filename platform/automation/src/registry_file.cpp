// Where the registry file lives, and how it is read and replaced. Writers serialise on a lock
// file beside the registry rather than on the registry itself, whose inode each update
// replaces; within one process a mutex does the same, since POSIX record locks are held per
// process, not per thread.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "automation/registry.h"
#include "automation/status.h"

namespace automation {

static Error fileError(const std::string& what, const std::string& path, int err) {
  return Error(code::registryError, what + " '" + path + "': " + std::strerror(err));
}

std::string registryPath() {
  if (const char* explicitPath = std::getenv("AUTOMATION_REGISTRY"); explicitPath && *explicitPath) return explicitPath;
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.config";
  } else {
    throw Error(code::registryError, "no registry path: set AUTOMATION_REGISTRY, XDG_CONFIG_HOME or HOME");
  }
  return base + "/automation/registry";
}

static std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

static void makeDirectories(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) throw Error(code::registryError, "'" + dir + "' is not a folder");
    return;
  }
  if (errno != ENOENT) throw fileError("cannot reach the folder", dir, errno);
  if (dir != "/" && dir != ".") makeDirectories(directoryOf(dir));
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) throw fileError("cannot create the folder", dir, errno);
}

// Owns a file descriptor.
class Descriptor {
public:
  explicit Descriptor(int fd) noexcept : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const noexcept { return fd_; }
  int release() noexcept { return std::exchange(fd_, -1); }

private:
  int fd_;
};

static RegistryData readFile(const std::string& path) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return {};
    throw fileError("cannot read the registry file", path, errno);
  }
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw fileError("cannot read the registry file", path, errno);
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return RegistryData::parse(text, path);
}

RegistryData readRegistry() { return readFile(registryPath()); }

static void writeAll(int fd, const std::string& text, const std::string& path) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw fileError("cannot write", path, errno);
    }
    done += static_cast<std::size_t>(n);
  }
}

static void replaceFile(const std::string& path, const std::string& text) {
  std::string temporary = path + ".XXXXXX";
  Descriptor fd(::mkstemp(temporary.data()));
  if (fd.get() < 0) throw fileError("cannot create a temporary file beside", path, errno);
  try {
    writeAll(fd.get(), text, temporary);
    if (::fchmod(fd.get(), 0600) != 0 || ::fsync(fd.get()) != 0) throw fileError("cannot write", temporary, errno);
    if (::close(fd.release()) != 0) throw fileError("cannot write", temporary, errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0) throw fileError("cannot replace the registry file", path, errno);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
}

// The lock on "<registry>.lock", held for the whole read-modify-write.
class WriterLock {
public:
  explicit WriterLock(const std::string& registry) : guard_(mutex()), fd_(openLock(registry + ".lock")) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    while (::fcntl(fd_.get(), F_SETLKW, &lock) != 0) {
      if (errno != EINTR) throw fileError("cannot lock", registry + ".lock", errno);
    }
  }

private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static int openLock(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw fileError("cannot open the lock file", path, errno);
    return fd;
  }

  std::lock_guard<std::mutex> guard_;
  Descriptor fd_;  // closing it releases the lock
};

void updateRegistry(const std::function<void(RegistryData&)>& change) {
  const std::string path = registryPath();
  makeDirectories(directoryOf(path));
  WriterLock lock(path);
  RegistryData data = readFile(path);
  change(data);
  replaceFile(path, data.format());
}

}  // namespace automation
