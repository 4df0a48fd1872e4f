/*
 * Starts programs for tests and collects how they end, in three ways. runProcess runs one to its
 * end with its streams in temporary files, while PipedProcess and TerminalProcess keep one running
 * behind pipes or a pseudo-terminal. All three describe the child's descriptors as file actions
 * and pass them to spawn, which carries them out in the child, in the order they were added. A
 * process id is held until its status has been collected, then set to -1 in the two classes, so
 * that their destructors kill and reap only a child still owed a wait. Failed system calls surface
 * as std::system_error.
 */
#include "process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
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

// Reads errno itself, so it must directly follow the call it judges, with nothing between that
// could change errno.
static void check(bool ok, const char* what) {
  if (!ok) throw std::system_error(errno, std::generic_category(), what);
}

// The pointers lead into `words`, which must outlive the result and stay unaltered. The closing
// null is what tells the exec where the list ends.
static std::vector<char*> argvOf(std::vector<std::string>& words) {
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

// The test's environment with `changes` made: "NAME=value" sets NAME, a bare "NAME" removes it.
static std::vector<std::string> environmentWith(const std::vector<std::string>& changes) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) entries.emplace_back(*entry);
  for (const std::string& change : changes) {
    // The "=" keeps a change to one name off longer ones: "PATH" gives "PATH=", which does not
    // match "PATH_INFO=x". For a bare name find returns npos, and substr then takes the whole
    // word.
    const std::string prefix = change.substr(0, change.find('=')) + "=";
    // The old entry goes in both cases, so a name that is set never appears twice, and of two
    // changes to one name the later wins.
    std::erase_if(entries, [&](const std::string& entry) { return entry.starts_with(prefix); });
    if (change.find('=') != std::string::npos) entries.push_back(change);
  }
  return entries;
}

// Starts `argv` with `actions`, `attributes` (may be null) and the environment changed by
// `environment`; throws std::system_error when it cannot.
static pid_t spawn(const std::vector<std::string>& argv, const posix_spawn_file_actions_t& actions,
                   const posix_spawnattr_t* attributes, const std::vector<std::string>& environment) {
  // Copies, because posix_spawn wants writable char pointers; they live until it has returned.
  auto words = argv;
  auto args = argvOf(words);
  auto entries = environmentWith(environment);
  auto envp = argvOf(entries);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so the first word must be a path. It returns its error
  // number instead of setting errno, which is why check is not used here.
  const int spawned = posix_spawn(&pid, args[0], &actions, attributes, args.data(), envp.data());
  if (spawned != 0) throw std::system_error(spawned, std::generic_category(), "posix_spawn");
  return pid;
}

// Blocks until the process ends and reaps it; a signal that interrupts the wait only starts it
// again.
static int waitStatusOf(int pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) check(errno == EINTR, "waitpid");
  return status;
}

// The wait status of `pid`, which is killed once `timeout` has passed (zero: no limit).
static int waitStatusWithin(int pid, std::chrono::milliseconds timeout) {
  // Without a limit there is nothing to poll for, so the wait simply blocks.
  if (timeout.count() == 0) return waitStatusOf(pid);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    // A `done` of 0 means still running, and an interrupted call counts as the same; both go on to
    // the deadline.
    check(done >= 0 || errno == EINTR, "waitpid");
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      // The killed child still has to be reaped. If it ended by itself just before the signal,
      // this gives its own status.
      return waitStatusOf(pid);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// An exit with 3 gives 3; an end by SIGKILL gives -1, since a signalled program has no exit
// status.
static int exitStatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// An unlinked temporary file: standard streams through files cannot fill a pipe and block.
static int temporaryFile() {
  std::string path = "/tmp/kt_process_test.XXXXXX";
  if (const char* dir = std::getenv("TMPDIR")) path = std::string(dir) + "/kt_process_test.XXXXXX";
  const int fd = mkstemp(path.data());
  check(fd >= 0, "mkstemp");
  // With its name gone, the file lasts only as long as a descriptor to it, so a killed test leaves
  // nothing behind.
  unlink(path.c_str());
  return fd;
}

// Takes over `fd` and closes it after reading.
static std::string contentsOf(int fd) {
  std::string text;
  char buffer[4096];
  // The child wrote through a duplicate that shares this file offset, so it stands after the
  // output and must go back to the start.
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
      // Without O_CREAT the file must already exist; otherwise the open fails in the child and
      // spawn throws.
      posix_spawn_file_actions_addopen(&actions, target, stream.path, target == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
      return -1;
    case Stream::Descriptor: posix_spawn_file_actions_adddup2(&actions, stream.fd, target); return -1;
    case Stream::Closed: posix_spawn_file_actions_addclose(&actions, target); return -1;
  }
  return -1;
}

ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& input,
                         const ProcessOptions& options) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Added first, so that a relative path in a File stream, like a relative program path, is
  // resolved in this directory.
  if (!options.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.directory.c_str());
  const int in = arrange(actions, STDIN_FILENO, options.streams.in);
  const int out = arrange(actions, STDOUT_FILENO, options.streams.out);
  const int err = arrange(actions, STDERR_FILENO, options.streams.err);
  // Only a Captured standard input has a file to fill; for the other kinds `input` is not used.
  if (in >= 0) {
    check(::write(in, input.data(), input.size()) == static_cast<ssize_t>(input.size()), "write");
    // The child shares the offset, and without the rewind it would begin at the end and read
    // nothing.
    check(lseek(in, 0, SEEK_SET) == 0, "lseek");
  }
  pid_t pid = 0;
  try {
    pid = spawn(argv, actions, nullptr, options.environment);
  } catch (...) {
    posix_spawn_file_actions_destroy(&actions);
    if (in >= 0) close(in);
    throw;
  }
  posix_spawn_file_actions_destroy(&actions);
  if (in >= 0) close(in);

  ProcessResult result;
  const int status = waitStatusWithin(pid, options.timeout);
  result.status = exitStatusOf(status);
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  // Read only after the wait, when the program has finished writing.
  if (out >= 0) result.out = contentsOf(out);
  if (err >= 0) result.err = contentsOf(err);
  return result;
}

// A command that is not found does not throw here, because /bin/sh itself starts: the result has
// the shell's status, 127.
ProcessResult runShell(const std::string& line, const std::string& input, const std::string& directory) {
  ProcessOptions options;
  options.directory = directory;
  return runProcess({"/bin/sh", "-c", line}, input, options);
}

PipedProcess::PipedProcess(const std::vector<std::string>& argv, Errors errors) {
  int toChild[2];
  int fromChild[2];
  // The -1 marks an end that was not opened, for the cleanup below and for errors().
  int errorsFromChild[2] = {-1, -1};
  // O_CLOEXEC keeps the test's ends out of the child, which would otherwise hold its own input
  // open and never see its end. The copies that dup2 makes do not carry the flag and survive the
  // exec.
  check(pipe2(toChild, O_CLOEXEC) == 0 && pipe2(fromChild, O_CLOEXEC) == 0, "pipe2");
  if (errors == Errors::Piped) check(pipe2(errorsFromChild, O_CLOEXEC) == 0, "pipe2");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  if (errors == Errors::Piped) posix_spawn_file_actions_adddup2(&actions, errorsFromChild[1], STDERR_FILENO);
  try {
    pid_ = spawn(argv, actions, nullptr, {});
  } catch (...) {
    posix_spawn_file_actions_destroy(&actions);
    for (const int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1], errorsFromChild[0], errorsFromChild[1]}) {
      if (fd >= 0) close(fd);
    }
    throw;
  }
  posix_spawn_file_actions_destroy(&actions);
  // The child's ends are closed here so that reading its output can reach the end of file once the
  // program is gone.
  close(toChild[0]);
  close(fromChild[1]);
  if (errors == Errors::Piped) close(errorsFromChild[1]);
  in_ = toChild[1];
  out_ = fromChild[0];
  err_ = errorsFromChild[0];
}

PipedProcess::~PipedProcess() {
  closeInput();
  if (out_ >= 0) close(out_);
  if (err_ >= 0) close(err_);
  // Still positive only if nobody has waited; the program is then killed, not waited for.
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
    // A pipe may take only part of the text, so the loop goes on with what is left.
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Returns less than `expected` on a timeout or at the end of the output, and may return more, as
// one read takes up to 256 bytes.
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
  // Makes a second call, and the destructor's, do nothing.
  in_ = -1;
}

int PipedProcess::wait() { return wait(std::chrono::milliseconds(0)); }

int PipedProcess::wait(std::chrono::milliseconds timeout) {
  const int status = waitStatusWithin(pid_, timeout);
  // Once reaped, the number may be given to another process, which the destructor must not kill.
  // Wait for a program only once.
  pid_ = -1;
  return exitStatusOf(status);
}

// Normally gives -1, but a program that had already ended and was not yet waited for still gives
// its own exit status.
int PipedProcess::kill() {
  ::kill(pid_, SIGKILL);
  return wait();
}

TerminalProcess::TerminalProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                                 unsigned short rows, unsigned short columns) {
  winsize size{};
  size.ws_row = rows;
  size.ws_col = columns;
  int program = -1;
  check(openpty(&terminal_, &program, nullptr, nullptr, &size) == 0, "openpty");
  char programSide[64];
  check(ptsname_r(terminal_, programSide, sizeof programSide) == 0, "ptsname_r");
  // Neither side is the program's but as it opens its own, below.
  check(fcntl(terminal_, F_SETFD, FD_CLOEXEC) == 0 && fcntl(program, F_SETFD, FD_CLOEXEC) == 0, "fcntl");
  // A session of its own, which the terminal it opens then controls, as a login terminal's.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A process can gain a controlling terminal only as the leader of a session that has none, so
  // the new session must exist before the open below.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Opened by name in the child, since it is opening the terminal, not inheriting a descriptor,
  // that makes it the controlling one.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, programSide, O_RDWR, 0);
  posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);
  try {
    pid_ = spawn(argv, actions, &attributes, environment);
  } catch (...) {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(program);
    // The destructor does not run when a constructor throws, so both sides are closed here.
    close(terminal_);
    throw;
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // Once the program has ended, reading the terminal fails (EIO) rather than waiting.
  close(program);
}

TerminalProcess::~TerminalProcess() {
  // Skipped when ended() has already reaped the program.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  close(terminal_);
}

std::optional<int> TerminalProcess::ended() {
  // A status can be collected from the system only once, so later calls answer from the stored
  // one.
  if (pid_ < 0) return status_;
  int status = 0;
  const pid_t done = waitpid(pid_, &status, WNOHANG);
  if (done == pid_) {
    pid_ = -1;
    status_ = status;
    // The raw form: an exit with 2 comes as 512 on Linux, to be taken apart with WIFEXITED and its
    // kin.
    return status;
  }
  check(done >= 0 || errno == EINTR, "waitpid");
  return std::nullopt;
}

}  // namespace kt::testing
