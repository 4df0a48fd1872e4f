/*
 * Puts KORVEL_COMMAND, fixed when the tests are built, before the test's arguments and hands the
 * words to the shared process runner, either for one complete run or as a process left on pipes.
 */
#include "command_runner.h"

namespace korvel::cli::testing {

static std::vector<std::string> commandLine(const std::vector<std::string>& args) {
  std::vector<std::string> words{KORVEL_COMMAND};
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

CommandResult runCommand(const std::vector<std::string>& args, const std::string& input, const Streams& streams) {
  kt::testing::ProcessOptions options;
  options.streams = streams;
  return kt::testing::runProcess(commandLine(args), input, options);
}

PipedCommand::PipedCommand(const std::vector<std::string>& args) : PipedProcess(commandLine(args)) {}

}  // namespace korvel::cli::testing
