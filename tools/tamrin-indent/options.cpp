/*
 * Turns the command line into checked Options, or into an exit status once help, the version or an
 * error has been printed. CLI11 splits the arguments and fills the flags and the file list, while
 * the values of --lines and --column arrive as text and are converted here. The combinations of
 * options are checked last, when every value is in place. Syntax errors from CLI11 and the
 * UsageErrors thrown here end in the same catch chain, so both are reported alike.
 */
#include "options.h"

#include <kt/version.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <iostream>
#include <string_view>

#include "errors.h"
#include "exit_status.h"

namespace tamrin::cli {
namespace {

constexpr const char* kDescription =
    "Re-indents the code of Visual Basic module files (.bas, .cls, .frm, .ctl) by their block\n"
    "keywords: one tab per level, a line's old leading blanks and tabs replaced. The header and\n"
    "the Attribute lines, line ends and every other byte stay as they are. With no FILE, or -,\n"
    "reads standard input and writes standard output.";

// Statuses 0 and 2 repeat ExitSuccess and ExitUsage as plain text, so a change to either constant
// must be made here too. The command test looks for "Examples:" in the help.
constexpr const char* kFooter =
    "Exit status: 0 done (or nothing would change), 1 a file would change (--check),\n"
    "2 usage error, 3 a file could not be processed.\n"
    "\n"
    "Examples:\n"
    "  tamrin-indent -i Module1.bas Form1.frm     re-indent two files in place\n"
    "  tamrin-indent --check src/*.cls            list the files that are not indented\n"
    "  tamrin-indent --lines 12:40 --column 5 Class1.cls > out.cls\n"
    "                                             lines 12 to 40 only, four blanks in front\n"
    "  tamrin-indent --lsp                        the language server an editor starts";

// Accepts an optional minus sign and digits, with no blanks or plus sign around them. `what` names
// the option in the message.
std::int32_t parseNumber(std::string_view text, const char* what) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Comparing `end` with the end of the text refuses trailing characters: "12x" parses as 12 but
  // stops at the x. A number too large for 32 bits, such as 99999999999, sets `error` and gets the
  // same message.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
    throw UsageError(std::string(what) + ": \"" + std::string(text) + "\" is not a whole number");
  }
  return value;
}

// Splits at the first colon, so "12:40" gives 12 and 40, while "1:2:3" fails because "2:3" is not
// a number. The column keeps its default of 1.
LineRange parseLines(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) throw UsageError("--lines: expected START:END");
  const LineRange range{parseNumber(text.substr(0, colon), "--lines"), parseNumber(text.substr(colon + 1), "--lines")};
  if (range.first < 1) throw UsageError("--lines: START must be 1 or more");
  // With START at least 1, this also keeps END positive, which reindentModule relies on when it
  // casts both to an unsigned type.
  if (range.first > range.last) throw UsageError("--lines: START is after END");
  return range;
}

// The first broken rule is the one reported: --lsp with -i and no file fails as -i on standard
// input. `hasColumn` is passed separately because a column given without --lines leaves no trace
// in the options.
void validate(const Options& options, bool hasColumn) {
  // A "-" anywhere in the list counts, so -i is refused even when real files stand beside it.
  const bool standardInput = options.files.empty() || std::find(options.files.begin(), options.files.end(),
                                                                kStandardInput) != options.files.end();
  if (options.inPlace && options.check) throw UsageError("-i and --check exclude each other");
  if (options.inPlace && standardInput) throw UsageError("-i cannot rewrite standard input");
  if (hasColumn && !options.lines) throw UsageError("--column needs --lines");
  if (options.lines && options.files.size() > 1) throw UsageError("--lines takes a single FILE");
  if (options.lsp && (!options.files.empty() || options.inPlace || options.check || options.lines || hasColumn))
    throw UsageError("--lsp takes no FILE and no other option: the editor sends the documents");
}

}  // namespace

ParsedCommandLine parseCommandLine(int argc, char** argv) {
  CLI::App app{kDescription, "tamrin-indent"};
  app.footer(kFooter);
  app.set_version_flag("--version", std::string("tamrin-indent ") + kt::version);
  Options options;
  // CLI11 writes through references to these locals during parse, so they must outlive that call.
  std::string lines;
  std::string column;
  app.add_option("FILE", options.files,
                 "module files (without -i, any readable file: a pipe, /dev/stdin); - is standard input")
      ->type_name("FILE");
  app.add_flag("-i,--in-place", options.inPlace,
               "rewrite each file that would change, keeping its owner, permissions and links");
  app.add_flag("--check", options.check, "write nothing; name each file that would change on standard error");
  app.add_flag("--lsp", options.lsp, "serve the Language Server Protocol on standard input and output, for editors");
  CLI::Option* linesOption =
      app.add_option("--lines", lines,
                     "re-indent only the code lines among the file's lines START to END (from 1), "
                     "as a selection of those lines would")
          ->type_name("START:END");
  CLI::Option* columnOption = app.add_option("--column", column,
                                             "the column where that selection starts; the lines get "
                                             "N-1 blanks in front of their tabs (default 1, at most 99 blanks)")
                                  ->type_name("N");

  try {
    app.parse(argc, argv);
    if (*linesOption) options.lines = parseLines(lines);
    // The column is stored inside the line range, so without --lines it stays unconverted and
    // validate reports the missing option, even for a value that is no number.
    if (*columnOption && options.lines) {
      options.lines->column = parseNumber(column, "--column");
      if (options.lines->column < 1) throw UsageError("--column: N must be 1 or more");
    }
    validate(options, static_cast<bool>(*columnOption));
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return {std::nullopt, ExitSuccess};
  } catch (const CLI::CallForVersion& version) {
    std::cout << version.what() << '\n';
    return {std::nullopt, ExitSuccess};
  } catch (const CLI::ParseError& error) {
    std::cerr << "tamrin-indent: " << error.what() << "\nRun with --help for more information.\n";
    return {std::nullopt, ExitUsage};
  } catch (const UsageError& error) {
    std::cerr << "tamrin-indent: " << error.what() << "\nRun with --help for more information.\n";
    return {std::nullopt, ExitUsage};
  }
  return {std::move(options), ExitSuccess};
}

}  // namespace tamrin::cli
