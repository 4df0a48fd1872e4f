// atelier: edits Visual Basic modules and hosts add-ins. See command_line.h for what it takes.
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <kt/version.h>

#include "application.h"
#include "atelier_session.h"
#include "command_line.h"

namespace {

// Qt ends the process on its own when it finds no display; this says what to do instead.
bool displayMissing() {
  return !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  atelier::CommandLine line;
  try {
    line = atelier::parseCommandLine(args);
  } catch (const atelier::CommandLineError& e) {
    std::fprintf(stderr, "atelier : %s\nLancez atelier --help pour en savoir plus.\n", e.what());
    return atelier::ExitUsage;
  }
  if (line.help) {
    const std::string_view usage = atelier::usageText();
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    return atelier::ExitSuccess;
  }
  if (line.version) {
    std::printf("atelier %s\n", kt::version);
    return atelier::ExitSuccess;
  }
  if (displayMissing()) {
    std::fprintf(stderr,
                 "atelier : pas d'affichage : ni DISPLAY ni WAYLAND_DISPLAY n'est défini "
                 "(QT_QPA_PLATFORM=offscreen se passe d'affichage)\n");
    return atelier::ExitFailed;
  }
  // Qt sees the program's name only: the command line is atelier's own.
  int qtArgc = 1;
  atelier::Application app(qtArgc, argv);
  return atelier::run(app, line);
}
