#include "process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <thread>

extern char** environ;

namespace kt::testing {

static void check(bool ok, const char* what) {
  if (!ok) throw std::system_error(errno, std::generic_category(), what);
}

static std::vector<char*> argvOf(std::vector<std::string>& words) {
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

static int waitStatusOf(int pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) check(errno == EINTR, "waitpid");
  return status;
}

static int statusOf(int pid) {
  const int status = waitStatusOf(pid);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An unlinked temporary file: standard streams through files cannot fill a pipe and block.
static int temporaryFile() {
  std::string path = "/tmp/kt_process_test.XXXXXX";
  if (const char* dir = std::getenv("TMPDIR")) path = std::string(dir) + "/kt_process_test.XXXXXX";
  const int fd = mkstemp(path.data());
  check(fd >= 0, "mkstemp");
  unlink(path.c_str());
  return fd;
}

static std::string contentsOf(int fd) {
  std::string text;
  char buffer[4096];
  check(lseek(fd, 0, SEEK_SET) == 0, "lseek");
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    check(n > 0, "read");
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return text;
}

// Sets up `target` as `stream` says; returns the temporary file to read back, or -1.
static int arrange(posix_spawn_file_actions_t& actions, int target, const Stream& stream) {
  switch (stream.kind) {
    case Stream::Captured: {
      const int fd = temporaryFile();
      posix_spawn_file_actions_adddup2(&actions, fd, target);
      return fd;
    }
    case Stream::File:
      posix_spawn_file_actions_addopen(&actions, target, stream.path, target == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
      return -1;
    case Stream::Descriptor: posix_spawn_file_actions_adddup2(&actions, stream.fd, target); return -1;
    case Stream::Closed: posix_spawn_file_actions_addclose(&actions, target); return -1;
  }
  return -1;
}

ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& input, const Streams& streams,
                         const std::string& directory) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  const int in = arrange(actions, STDIN_FILENO, streams.in);
  const int out = arrange(actions, STDOUT_FILENO, streams.out);
  const int err = arrange(actions, STDERR_FILENO, streams.err);
  if (in >= 0) {
    check(::write(in, input.data(), input.size()) == static_cast<ssize_t>(input.size()), "write");
    check(lseek(in, 0, SEEK_SET) == 0, "lseek");
  }
  auto words = argv;
  auto args = argvOf(words);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (in >= 0) close(in);
  if (spawned != 0) throw std::system_error(spawned, std::generic_category(), "posix_spawn");

  ProcessResult result;
  const int status = waitStatusOf(pid);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  if (out >= 0) result.out = contentsOf(out);
  if (err >= 0) result.err = contentsOf(err);
  return result;
}

ProcessResult runShell(const std::string& line, const std::string& input, const std::string& directory) {
  return runProcess({"/bin/sh", "-c", line}, input, {}, directory);
}

PipedProcess::PipedProcess(const std::vector<std::string>& argv, Errors errors) {
  int toChild[2];
  int fromChild[2];
  int errorsFromChild[2] = {-1, -1};
  check(pipe2(toChild, O_CLOEXEC) == 0 && pipe2(fromChild, O_CLOEXEC) == 0, "pipe2");
  if (errors == Errors::Piped) check(pipe2(errorsFromChild, O_CLOEXEC) == 0, "pipe2");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  if (errors == Errors::Piped) posix_spawn_file_actions_adddup2(&actions, errorsFromChild[1], STDERR_FILENO);
  auto words = argv;
  auto args = argvOf(words);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(toChild[0]);
  close(fromChild[1]);
  if (errors == Errors::Piped) close(errorsFromChild[1]);
  if (spawned != 0) {
    close(toChild[1]);
    close(fromChild[0]);
    if (errors == Errors::Piped) close(errorsFromChild[0]);
    throw std::system_error(spawned, std::generic_category(), "posix_spawn");
  }
  pid_ = pid;
  in_ = toChild[1];
  out_ = fromChild[0];
  err_ = errorsFromChild[0];
}

PipedProcess::~PipedProcess() {
  closeInput();
  if (out_ >= 0) close(out_);
  if (err_ >= 0) close(err_);
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    // Reaped unchecked: a destructor has nobody to tell that waitpid failed.
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
}

void PipedProcess::write(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(in_, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    check(written > 0, "write");
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::string PipedProcess::read(std::size_t expected, int timeoutMs) {
  std::string text;
  pollfd ready{out_, POLLIN, 0};
  while (text.size() < expected && poll(&ready, 1, timeoutMs) > 0) {
    char buffer[256];
    const ssize_t n = ::read(out_, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

void PipedProcess::closeInput() {
  if (in_ >= 0) close(in_);
  in_ = -1;
}

int PipedProcess::wait() {
  const int status = statusOf(pid_);
  pid_ = -1;
  return status;
}

int PipedProcess::wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    check(done >= 0 || errno == EINTR, "waitpid");
    if (done == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (std::chrono::steady_clock::now() > deadline) return kill();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

int PipedProcess::kill() {
  ::kill(pid_, SIGKILL);
  return wait();
}

}  // namespace kt::testing
