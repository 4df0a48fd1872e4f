// A registry of its own in a temporary folder for the commands a test runs, so that --register
// touches no user's registry and parallel tests share no file. The previous setting comes back
// when it goes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace korvel::cli::testing {

class TemporaryRegistry {
public:
  TemporaryRegistry() {
    if (!mkdtemp(dir_.data())) throw std::runtime_error("mkdtemp failed");
    if (const char* previous = std::getenv(kVariable)) previous_ = previous;
    setenv(kVariable, (dir_ + "/registry").c_str(), 1);
  }
  ~TemporaryRegistry() {
    previous_ ? setenv(kVariable, previous_->c_str(), 1) : unsetenv(kVariable);
    std::filesystem::remove_all(dir_);
  }
  TemporaryRegistry(const TemporaryRegistry&) = delete;
  TemporaryRegistry& operator=(const TemporaryRegistry&) = delete;

private:
  static constexpr const char* kVariable = "AUTOMATION_REGISTRY";
  std::string dir_ = std::filesystem::temp_directory_path() / "korvel_command_test.XXXXXX";
  std::optional<std::string> previous_;
};

// One registry for the whole test program, made on first use.
inline void useOwnRegistry() { static const TemporaryRegistry registry; }

}  // namespace korvel::cli::testing
