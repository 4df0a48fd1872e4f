// korvel: evaluates texts on one Expression, from the command line, standard input or a prompt.
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>

#include "automation_backend.h"
#include "direct_backend.h"
#include "exit_status.h"
#include "json_output.h"
#include "line_output.h"
#include "repl.h"
#include "session.h"

namespace {

using namespace korvel::cli;

// The TEXT that stands for standard input.
constexpr const char* kStandardInput = "-";

struct Options {
  std::vector<std::string> texts;
  bool json = false;
  bool interactive = false;
  bool automation = false;
  bool registerFirst = false;
};

// The automation mode finds the library that belongs to this executable from its own path.
std::string selfPath(const char* argv0) {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(argv0) : path.string();
}

std::unique_ptr<Output> makeOutput(const Options& options) {
  if (options.json) return std::make_unique<JsonOutput>(std::cout);
  // At a prompt the reports stand under the result, on the same screen and in order.
  if (options.interactive) return std::make_unique<LineOutput>(std::cout, std::cout, "  ");
  return std::make_unique<LineOutput>(std::cout, std::cerr);
}

int run(const Options& options, const char* argv0) {
  std::unique_ptr<Backend> backend;
  if (options.automation) {
    try {
      backend = makeAutomationBackend(selfPath(argv0), options.registerFirst);
    } catch (const AutomationSetupError& error) {
      std::cerr << error.what() << '\n';
      return ExitAutomationSetup;
    }
  } else {
    backend = std::make_unique<DirectBackend>();
  }

  const auto output = makeOutput(options);
  Session session(*backend, *output);
  for (const std::string& text : options.texts) {
    if (text == kStandardInput) {
      session.answerLines(std::cin);
    } else {
      session.answer(text);
    }
  }
  if (options.texts.empty() && !options.interactive) session.answerLines(std::cin);
  if (options.interactive) runRepl(session);
  return session.anyFailed() ? ExitEvaluationFailed : ExitSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Evaluates arithmetic texts on one Korvel Expression, so variables and functions\n"
               "persist from one text to the next. With no TEXT, reads one text per line from\n"
               "standard input, or opens a prompt when standard input is a terminal.",
               "korvel"};
  Options options;
  app.add_option("TEXT", options.texts,
                 "texts to evaluate in order; - reads standard input at that point; put -- "
                 "before texts that begin with -");
  app.add_flag("--json", options.json, "write one JSON object per text");
  app.add_flag("-i,--interactive", options.interactive,
               "open a prompt with line editing, after the TEXTs if any");
  auto* automation = app.add_flag("--automation", options.automation,
                                  "create the Expression by its registered class and drive it by "
                                  "dispatch instead of linking Korvel");
  app.add_flag("--register", options.registerFirst,
               "register this command's Korvel library first")
      ->needs(automation);
  app.set_version_flag("--version", "korvel " KORVEL_VERSION);

  try {
    app.parse(argc, argv);
    if (options.interactive) {
      for (const std::string& text : options.texts) {
        if (text == kStandardInput) {
          throw CLI::ValidationError("TEXT", "- reads standard input, which the prompt needs");
        }
      }
    }
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? ExitSuccess : ExitUsage;
  }
  if (options.texts.empty() && !options.interactive) options.interactive = isatty(STDIN_FILENO) == 1;

  try {
    return run(options, argv[0]);
  } catch (const std::exception& error) {
    std::cout.flush();
    std::cerr << "korvel: " << error.what() << '\n';
    return ExitEvaluationFailed;
  }
}
