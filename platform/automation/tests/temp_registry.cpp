/*
 * Gives each test its own registries between SetUp and TearDown, and reads and writes whole files
 * through plain descriptors.
 */
#include "temp_registry.h"

#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>

#include "automation/client.h"

namespace automation::testing {

void TempRegistry::SetUp() { registries_.emplace(); }

void TempRegistry::TearDown() {
  // Comes before the reset, which restores the environment and deletes the folder.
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
  // A file that cannot be opened reads as empty text, so callers cannot tell it from an empty one.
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

}  // namespace automation::testing
