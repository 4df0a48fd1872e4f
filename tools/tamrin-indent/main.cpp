// tamrin-indent: re-indents Visual Basic module files, to standard output, in place, or as a
// check that writes nothing.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "environment/module_file_io.h"
#include "errors.h"
#include "exit_status.h"
#include "file_io.h"
#include "lsp/language_server.h"
#include "options.h"
#include "reindent_module.h"

using namespace tamrin::cli;

namespace {

// Re-indents one input; returns whether it would change. Throws FileError, UsageError or
// environment::ModuleFileError.
bool process(const Options& options, const std::string& file) {
  const bool standardInput = file == kStandardInput;
  const std::string name = standardInput ? "<stdin>" : file;
  // A rewrite holds the file's exclusive lock from the read to the last byte written, a read its
  // shared lock; only a file to be rewritten must be regular, output may come from a pipe or a
  // device.
  std::optional<environment::LockedModuleFile> locked;
  if (!standardInput) {
    using Access = environment::LockedModuleFile::Access;
    locked.emplace(file, options.inPlace ? Access::Rewrite : Access::Read,
                   options.inPlace ? environment::ReadableFiles::RegularOnly : environment::ReadableFiles::Any);
  }
  std::string piped;
  if (standardInput) piped = environment::readModuleBytes(STDIN_FILENO, name);
  const std::string_view before = standardInput ? piped : locked->bytes();
  std::string after;
  try {
    after = reindentModule(before, options.lines);
  } catch (const FileError& error) {
    throw FileError(name + ": " + error.what());
  } catch (const UsageError& error) {
    throw UsageError(name + ": " + error.what());
  }
  const bool changes = after != before;
  if (options.check) {
    if (changes) std::cerr << name << ": would be re-indented\n";
  } else if (options.inPlace) {
    if (changes) locked->replace(std::move(after));
  } else {
    writeAll(stdout, after, "standard output");
  }
  return changes;
}

}  // namespace

int main(int argc, char** argv) {
  ParsedCommandLine parsed = parseCommandLine(argc, argv);
  if (!parsed.options) return parsed.exitStatus;
  Options& options = *parsed.options;
  if (options.lsp) {
    // The server reads and writes through the C++ streams alone: buffered, not through stdio.
    std::ios::sync_with_stdio(false);
    return tamrin::lsp::runLanguageServer(std::cin, std::cout, std::cerr);
  }
  // A file size limit then fails the write that passes it, which is reported and undone,
  // instead of ending the command halfway through a rewrite.
  std::signal(SIGXFSZ, SIG_IGN);
  if (options.files.empty()) options.files.emplace_back(kStandardInput);

  bool failed = false;
  bool changes = false;
  for (const std::string& file : options.files) {
    try {
      changes = process(options, file) || changes;
    } catch (const UsageError& error) {
      std::cerr << "tamrin-indent: " << error.what() << "\nRun with --help for more information.\n";
      return ExitUsage;
    } catch (const FileError& error) {
      std::cerr << "tamrin-indent: " << error.what() << '\n';
      failed = true;
    } catch (const environment::ModuleFileError& error) {
      std::cerr << "tamrin-indent: " << error.what() << '\n';
      failed = true;
    }
  }
  if (std::fflush(stdout) != 0) {
    std::cerr << "tamrin-indent: standard output: cannot write\n";
    failed = true;
  }
  if (failed) return ExitFileFailed;
  return options.check && changes ? ExitWouldChange : ExitSuccess;
}
