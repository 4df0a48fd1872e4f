#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "errors.h"

namespace tamrin::cli {
namespace {

[[noreturn]] void fail(const std::string& name, const std::string& what) {
  throw FileError(name + ": " + what);
}

[[noreturn]] void failWithErrno(const std::string& name, const std::string& what) {
  fail(name, what + ": " + std::strerror(errno));
}

void refuseNul(const std::string& name, std::string_view bytes) {
  const std::size_t nul = bytes.find('\0');
  if (nul != std::string_view::npos) {
    fail(name, "holds a NUL byte (at offset " + std::to_string(nul) + "), not a module file");
  }
}

// Reads until the end; the descriptor stays open.
std::string readAll(int fd, const std::string& name) {
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return bytes;
    if (n < 0) {
      if (errno == EINTR) continue;
      failWithErrno(name, "cannot read");
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

class Descriptor {
public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, so that a failure to close (data not written after all) can be seen.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

private:
  int fd_;
};

void writeDescriptor(int fd, std::string_view bytes, const std::string& name) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      failWithErrno(name, "cannot write");
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

std::string readModuleFile(const std::string& path) {
  // Looked at before opening: opening a pipe would wait for a writer.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) failWithErrno(path, "cannot open");
  if (S_ISDIR(status.st_mode)) fail(path, "is a directory");
  if (!S_ISREG(status.st_mode)) fail(path, "is not a regular file");
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) failWithErrno(path, "cannot open");
  std::string bytes = readAll(fd.get(), path);
  refuseNul(path, bytes);
  return bytes;
}

std::string readStandardInput() {
  const std::string name = "<stdin>";
  std::string bytes = readAll(STDIN_FILENO, name);
  refuseNul(name, bytes);
  return bytes;
}

void replaceFile(const std::string& path, std::string_view bytes) {
  std::error_code error;
  const std::filesystem::path target = std::filesystem::canonical(path, error);
  if (error) fail(path, "cannot resolve: " + error.message());

  struct stat status {};
  if (::stat(target.c_str(), &status) != 0) failWithErrno(path, "cannot read");

  // Hidden and named after the target, so that a leftover after a crash tells where it is from.
  std::string name = ".";
  name.append(target.filename().string()).append(".tamrin-XXXXXX");
  std::string temporary = (target.parent_path() / name).string();
  Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.get() < 0) failWithErrno(path, "cannot create a temporary file beside it");
  try {
    writeDescriptor(fd.get(), bytes, path);
    if (::fchmod(fd.get(), status.st_mode & 07777) != 0) failWithErrno(path, "cannot set permissions");
    if (::fsync(fd.get()) != 0) failWithErrno(path, "cannot write");
    if (fd.close() != 0) failWithErrno(path, "cannot write");
    if (::rename(temporary.c_str(), target.c_str()) != 0) failWithErrno(path, "cannot replace");
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
}

void writeAll(std::FILE* stream, std::string_view bytes, const std::string& name) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) fail(name, "cannot write");
}

}  // namespace tamrin::cli
