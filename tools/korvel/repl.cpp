#include "repl.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <editline/readline.h>

namespace korvel::cli {

void runRepl(Session& session) {
  using_history();
  for (;;) {
    const std::unique_ptr<char, decltype(&std::free)> line(readline("korvel> "), &std::free);
    if (!line) break;
    const std::string text(line.get());
    // An empty line at a prompt is a key pressed by habit, not a text to evaluate.
    if (text.empty()) continue;
    add_history(text.c_str());
    session.answer(text);
  }
  // End of input at a terminal leaves the cursor after the prompt; the shell's starts below it.
  if (isatty(STDIN_FILENO) == 1) {
    std::fputs("\n", stdout);
    std::fflush(stdout);
  }
}

}  // namespace korvel::cli
