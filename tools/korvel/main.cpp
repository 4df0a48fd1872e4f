// korvel: evaluates texts on one Expression, from the command line, standard input or a prompt.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <kt/version.h>
#include <CLI/CLI.hpp>

#include "automation_backend.h"
#include "direct_backend.h"
#include "evaluation_session.h"
#include "exit_status.h"
#include "json_output.h"
#include "line_output.h"
#include "output_stream.h"
#include "repl.h"
#include "standard_descriptors.h"
#include "standard_input.h"
#include "stream_error.h"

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

const std::string kHelpFooter =
    "Built-in functions, of one argument each: sin, sqr, cos, log, tan, atn, exp (sqr: square\n"
    "root; log: natural logarithm; atn: arc tangent; angles in radians).\n"
    "A name that is neither a variable nor a function counts 0, without a report.\n"
    "\n"
    "Exit status: 0 every Evaluer returned a value, 1 one failed, 2 usage error, 3 --automation\n"
    "could not reach an Expression, 4 standard input could not be read or an answer could not\n"
    "be written.";

const std::string kDashHint = "A TEXT that begins with \"-\" goes after --, as in: korvel -- -2^2\n";

// The command's three standard streams, for the whole run.
struct Streams {
  StandardInput in;
  OutputStream out;
  OutputStream err;
};

// A message for standard error; if that fails too, the exit status still tells.
void tell(Streams& streams, const std::string& message) {
  try {
    streams.err.write(message);
  } catch (const StreamError&) {
  }
}

int streamFailed(Streams& streams, const StreamError& error) {
  if (!error.closedPipe()) tell(streams, std::string(error.what()) + '\n');
  return ExitStreamFailed;
}

std::unique_ptr<Output> makeOutput(const Options& options, Streams& streams, bool prompt) {
  if (options.json) return std::make_unique<JsonOutput>(streams.out);
  // At a prompt the reports stand under the result, on the same screen and in order.
  if (prompt) return std::make_unique<LineOutput>(streams.out, streams.out, "  ");
  return std::make_unique<LineOutput>(streams.out, streams.err);
}

int answerAll(const Options& options, Backend& backend, Streams& streams) {
  // The TEXTs answer as they do without a prompt, so their reports go to standard error.
  const auto output = makeOutput(options, streams, false);
  EvaluationSession session(backend, *output);
  for (const std::string& text : options.texts) {
    if (text == kStandardInput) {
      session.answerLines(streams.in);
    } else {
      session.answer(text);
    }
  }
  if (options.texts.empty() && !options.interactive) session.answerLines(streams.in);
  bool anyFailed = session.anyFailed();
  if (options.interactive) {
    const auto promptOutput = makeOutput(options, streams, true);
    EvaluationSession prompt(backend, *promptOutput);
    runRepl(prompt, streams.in, streams.out);
    anyFailed = anyFailed || prompt.anyFailed();
  }
  return anyFailed ? ExitEvaluationFailed : ExitSuccess;
}

int run(const Options& options, const char* argv0, Streams& streams) {
  std::unique_ptr<Backend> backend;
  if (options.automation) {
    try {
      backend = makeAutomationBackend(selfPath(argv0), options.registerFirst);
    } catch (const AutomationSetupError& error) {
      tell(streams, std::string(error.what()) + '\n');
      return ExitAutomationSetup;
    }
  } else {
    backend = std::make_unique<DirectBackend>();
  }
  try {
    const int status = answerAll(options, *backend, streams);
    streams.out.close();
    return status;
  } catch (const StreamError& error) {
    return streamFailed(streams, error);
  }
}

// What CLI11 would print for a parse error, a help or a version request, written to checked
// streams; a TEXT taken for an option gets the way to give it.
int parseExit(const CLI::App& app, const CLI::ParseError& error, Streams& streams) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = app.exit(error, out, err);
  std::string message = err.str();
  if (dynamic_cast<const CLI::ExtrasError*>(&error))
    message = std::string(error.what()) + '\n' + kDashHint + "Run with --help for more information.\n";
  try {
    streams.out.write(out.str());
    streams.out.close();
  } catch (const StreamError& failure) {
    return streamFailed(streams, failure);
  }
  tell(streams, message);
  return code == 0 ? ExitSuccess : ExitUsage;
}

int korvelCommand(int argc, char** argv) {
  // A file size limit then fails the write that passes it, which stops the command with its
  // message and status 4, instead of ending it by SIGXFSZ with nothing said.
  std::signal(SIGXFSZ, SIG_IGN);
  const ClosedDescriptors closed = holdClosedStandardDescriptors();
  Streams streams{StandardInput(closed.input), OutputStream(STDOUT_FILENO, "standard output", closed.output),
                  OutputStream(STDERR_FILENO, "standard error", closed.error)};

  CLI::App app{
      "Evaluates arithmetic texts on one Korvel Expression, so variables and functions\n"
      "persist from one text to the next. With no TEXT, reads one text per line from\n"
      "standard input, or opens a prompt when standard input is a terminal.",
      "korvel"};
  app.footer(kHelpFooter);
  Options options;
  app.add_option("TEXT", options.texts,
                 "texts to evaluate in order; - reads standard input at that point; put -- "
                 "before texts that begin with -");
  app.add_flag("--json", options.json, "write one JSON object per text");
  app.add_flag("-i,--interactive", options.interactive, "open a prompt with line editing, after the TEXTs if any");
  auto* automation = app.add_flag("--automation", options.automation,
                                  "create the Expression by its registered class and drive it by "
                                  "dispatch instead of linking Korvel");
  app.add_flag("--register", options.registerFirst, "register this command's Korvel library first")->needs(automation);
  app.set_version_flag("--version", std::string("korvel ") + kt::version);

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
    return parseExit(app, error, streams);
  }
  if (options.texts.empty() && !options.interactive) options.interactive = isatty(STDIN_FILENO) == 1;

  try {
    return run(options, argv[0], streams);
  } catch (const std::exception& error) {
    tell(streams, std::string("korvel: ") + error.what() + '\n');
    return ExitEvaluationFailed;
  }
}

}  // namespace

// What the command lets through (memory running out while it sets up, say) still ends it with a
// message and a failure status, not with std::terminate's abort. Its streams are gone by then, so
// the message goes through stdio's stderr.
int main(int argc, char** argv) {
  try {
    return korvelCommand(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "korvel: %s\n", error.what());
  } catch (...) {
    std::fputs("korvel: unexpected failure\n", stderr);
  }
  return ExitEvaluationFailed;
}
