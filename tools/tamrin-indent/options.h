// The command line of tamrin-indent, parsed and checked before any file is touched.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reindent_module.h"

namespace tamrin::cli {

inline constexpr const char* kStandardInput = "-";

struct Options {
  std::vector<std::string> files;  // empty: standard input
  bool inPlace = false;
  bool check = false;
  std::optional<LineRange> lines;
  bool lsp = false;  // serve the Language Server Protocol instead
};

// What the command line asks for: options to run with, or an exit status to leave with at
// once (after --help, or a usage error already reported on standard error).
struct ParsedCommandLine {
  std::optional<Options> options;
  int exitStatus = 0;
};

ParsedCommandLine parseCommandLine(int argc, char** argv);

}  // namespace tamrin::cli
