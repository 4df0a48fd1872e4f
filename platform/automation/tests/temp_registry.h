// Fresh registries for each test, the user's and the machine-wide one, both missing until a test
// writes them (TemporaryRegistries), and small helpers to run programs and read files.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "process_runner.h"
#include "temporary_registries.h"

namespace automation::testing {

class TempRegistry : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  const std::string& folder() const { return registries_->folder(); }
  const std::string& registry() const { return registries_->registry(); }
  const std::string& systemRegistry() const { return registries_->systemRegistry(); }
  const std::vector<std::string>& systemRegistryFolders() const { return registries_->systemRegistryFolders(); }
  // Registers the server library at `path` in the temporary registry, failing the test if it cannot.
  void registerServer(const std::string& path);
  void registerPanelServer() { registerServer(PANEL_SERVER); }

private:
  std::optional<TemporaryRegistries> registries_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

using RunResult = kt::testing::ProcessResult;
// Runs `argv` with the current environment and collects both outputs.
inline RunResult run(const std::vector<std::string>& argv, const std::string& input = "") {
  return kt::testing::runProcess(argv, input);
}

// The user id that owns no file of the tests; tests that give a file to another user need root.
inline constexpr unsigned nobody = 65534;

}  // namespace automation::testing
