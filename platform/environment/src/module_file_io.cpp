#include "environment/module_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace environment {
namespace {

[[noreturn]] void fail(const std::string& name, const std::string& what) { throw ModuleFileError(name, what); }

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

// A new file beside the target, hidden and named after it, so that a leftover after a crash
// tells where it is from. Created with the permissions of any new file (the umask applies).
Descriptor createTemporary(const std::filesystem::path& target, std::string& temporary, const std::string& name) {
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::uniform_int_distribution<std::size_t> letter(0, kLetters.size() - 1);
  const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string file = ".";
    file.append(target.filename().string()).append(".save-");
    for (int i = 0; i < 6; ++i) file += kLetters[letter(device)];
    temporary = (directory / file).string();
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return Descriptor(fd);
    if (errno != EEXIST) break;
  }
  failWithErrno(name, "cannot create a temporary file beside it");
}

std::string readRegularFile(const std::string& path, struct stat& status) {
  // Looked at before opening: opening a pipe would wait for a writer.
  if (::stat(path.c_str(), &status) != 0) failWithErrno(path, "cannot open");
  if (S_ISDIR(status.st_mode)) fail(path, "is a directory");
  if (!S_ISREG(status.st_mode)) fail(path, "is not a regular file");
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) failWithErrno(path, "cannot open");
  std::string bytes = readAll(fd.get(), path);
  refuseNul(path, bytes);
  return bytes;
}

}  // namespace

std::string readModuleBytes(const std::string& path) {
  struct stat status {};
  return readRegularFile(path, status);
}

std::string readModuleBytes(int descriptor, const std::string& name) {
  std::string bytes = readAll(descriptor, name);
  refuseNul(name, bytes);
  return bytes;
}

LoadedModule loadModuleFile(const std::string& path) {
  struct stat status {};
  const std::string bytes = readRegularFile(path, status);
  return {ModuleFile::read(bytes), (status.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0};
}

void writeModuleBytes(const std::string& path, std::string_view bytes) {
  std::filesystem::path target = path;
  struct stat status {};
  const bool exists = ::lstat(path.c_str(), &status) == 0;
  if (exists) {
    // Through a symbolic link to the file it names, so that the link stays.
    std::error_code error;
    target = std::filesystem::canonical(path, error);
    if (error) fail(path, "cannot resolve: " + error.message());
    if (::stat(target.c_str(), &status) != 0) failWithErrno(path, "cannot read");
    if (S_ISDIR(status.st_mode)) fail(path, "is a directory");
    if (!S_ISREG(status.st_mode)) fail(path, "is not a regular file");
  } else if (errno != ENOENT) {
    failWithErrno(path, "cannot read");
  }

  std::string temporary;
  Descriptor fd = createTemporary(target, temporary, path);
  try {
    writeDescriptor(fd.get(), bytes, path);
    if (exists) {
      // The owner first: a change of owner clears the set-user-ID and set-group-ID bits.
      if ((status.st_uid != ::geteuid() || status.st_gid != ::getegid()) &&
          ::fchown(fd.get(), status.st_uid, status.st_gid) != 0) {
        // Only root may give a file away; anyone else saves it as their own, as every save
        // through a new file does.
      }
      if (::fchmod(fd.get(), status.st_mode & 07777) != 0) failWithErrno(path, "cannot set permissions");
    }
    if (::fsync(fd.get()) != 0) failWithErrno(path, "cannot write");
    if (fd.close() != 0) failWithErrno(path, "cannot write");
    if (::rename(temporary.c_str(), target.c_str()) != 0) failWithErrno(path, "cannot replace");
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  // The new name is made durable too; the file is already in place, so a failure here has
  // nothing left to undo.
  const Descriptor directory(
      ::open(target.has_parent_path() ? target.parent_path().c_str() : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
}

void saveModuleFile(const std::string& path, const ModuleFile& module) {
  const std::vector<std::string>& lines = module.codeLines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find('\0') != std::string::npos) {
      fail(path, "code line " + std::to_string(i + 1) + " holds U+0000, which a module file cannot hold");
    }
  }
  std::string bytes;
  try {
    bytes = module.write();
  } catch (const ModuleFileError& error) {
    fail(path, error.problem());
  }
  writeModuleBytes(path, bytes);
}

}  // namespace environment
