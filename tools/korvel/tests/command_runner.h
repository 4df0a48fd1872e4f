// Runs the built korvel command as a user would, with arguments and standard input, and
// collects what it wrote and how it ended.
#pragma once

#include <string>
#include <vector>

#include "process_runner.h"

namespace korvel::cli::testing {

using CommandResult = kt::testing::ProcessResult;
using kt::testing::Stream;
using kt::testing::Streams;

CommandResult runCommand(const std::vector<std::string>& args, const std::string& input, const Streams& streams = {});

// The command running with its standard input and output on pipes, to watch it answer line by
// line.
class PipedCommand : public kt::testing::PipedProcess {
public:
  explicit PipedCommand(const std::vector<std::string>& args);
};

}  // namespace korvel::cli::testing
