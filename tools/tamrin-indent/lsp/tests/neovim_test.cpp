// A real editor as the client: Neovim from Debian, headless, set up to start the server for module
// files, formats a module with Windows line ends and writes it. What it wrote must be what
// tamrin-indent writes for the same file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "process_runner.h"
#include "temporary_folder.h"

namespace {

namespace fs = std::filesystem;

// How Neovim starts the server.
const nlohmann::json kServerCommand = {TAMRIN_INDENT_BINARY, "--lsp"};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int run(const std::string& command) { return kt::testing::runShell(command).status; }

class NeovimClient : public ::testing::Test {
protected:
  kt::testing::TemporaryFolder folder_{"tamrin-lsp-neovim"};
  const fs::path dir_ = folder_.path();
};

TEST_F(NeovimClient, FormatsAndWritesAModuleAsTheCommandDoes) {
  ASSERT_EQ(run("command -v nvim > /dev/null"), 0) << "Neovim (Debian's neovim package) is not installed";
  const fs::path original = fs::path(TAMRIN_LSP_DATA) / "Inventaire.cls";
  const fs::path file = dir_ / "Inventaire.cls";
  fs::copy_file(original, file);
  ASSERT_EQ(run("'" TAMRIN_INDENT_BINARY "' '" + original.string() + "' > '" + (dir_ / "expected").string() + "'"), 0);

  // Neovim's own files (its log, its state) go to the test's folder, not to the user's.
  const std::string environment = "HOME='" + dir_.string() + "' XDG_CONFIG_HOME='" + dir_.string() +
                                  "' XDG_DATA_HOME='" + dir_.string() + "' XDG_STATE_HOME='" + dir_.string() +
                                  "' XDG_CACHE_HOME='" + dir_.string() + "' TAMRIN_LSP_COMMAND='" +
                                  kServerCommand.dump() + "'";
  const int status = run("cd '" + dir_.string() + "' && " + environment +
                         " timeout 120 nvim --headless -n -i NONE -u '" TAMRIN_LSP_NEOVIM_INIT
                         "' "
                         "Inventaire.cls > nvim.out 2>&1 < /dev/null");
  EXPECT_EQ(status, 0) << readFile(dir_ / "nvim.out");
  const std::string written = readFile(file);
  EXPECT_NE(written, readFile(original));
  EXPECT_EQ(written, readFile(dir_ / "expected"));
}

}  // namespace
