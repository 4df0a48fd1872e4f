#include "temp_registry.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>

#include "automation/client.h"

namespace automation::testing {

void TempRegistry::SetUp() { registries_.emplace(); }

void TempRegistry::TearDown() {
  releasePredeclaredInstances();
  registries_.reset();
}

void TempRegistry::registerServer(const std::string& path) {
  const Status s = registerLibrary(path);
  ASSERT_TRUE(s.ok()) << s.description();
}

std::string readFile(const std::string& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return text;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return text;
}

void writeFile(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fd);
}

static std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return text;
}

RunResult run(const std::vector<std::string>& argv, const std::string& input) {
  // Outputs go to files rather than pipes, so that neither side can block the other.
  const std::string base = (std::filesystem::temp_directory_path() / "automation-run-").string();
  std::string outName = base + "out-XXXXXX", errName = base + "err-XXXXXX", inName = base + "in-XXXXXX";
  const int out = ::mkstemp(outName.data()), err = ::mkstemp(errName.data()), in = ::mkstemp(inName.data());
  if (::write(in, input.data(), input.size()) != static_cast<ssize_t>(input.size())) return {};
  ::lseek(in, 0, SEEK_SET);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  RunResult r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ::lseek(out, 0, SEEK_SET);
  ::lseek(err, 0, SEEK_SET);
  r.out = drain(out);
  r.err = drain(err);
  ::close(in);
  ::unlink(outName.c_str());
  ::unlink(errName.c_str());
  ::unlink(inName.c_str());
  return r;
}

}  // namespace automation::testing
