/*
 * Drives the command from the master side of its terminal: keys are written there, and what the
 * command shows is read from there into seen_, which waitFor searches and consumes. Output is
 * gathered only while waitFor or wait runs, so a test alternates typing with waiting. Deadlines
 * use a steady clock, which a change of the system time does not disturb.
 */
#include "terminal_command.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

namespace korvel::cli::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, since poll takes a negative timeout as no limit at all.
int remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

std::vector<std::string> commandLine(const std::vector<std::string>& args) {
  std::vector<std::string> words{KORVEL_COMMAND};
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

}  // namespace

// A known terminal, no user's editor settings, and a UTF-8 locale.
TerminalCommand::TerminalCommand(const std::vector<std::string>& args)
    : process_(commandLine(args), {"TERM=xterm", "EDITRC=/dev/null", "LC_ALL=C.UTF-8"}, 24, 80) {}

// After ten seconds, or when the modes cannot be read, the keys are typed anyway and no failure is
// reported here.
void TerminalCommand::typeAtPrompt(const std::string& keys) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  termios modes{};
  // The master reports the modes that the command set on its side.
  while (tcgetattr(process_.terminal(), &modes) == 0 && (modes.c_lflag & ICANON) && remainingMs(deadline) > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  type(keys);
}

void TerminalCommand::type(const std::string& keys) {
  for (std::size_t done = 0; done < keys.size();) {
    const ssize_t n = ::write(process_.terminal(), keys.data() + done, keys.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::system_error(errno, std::generic_category(), "write to the terminal");
    done += static_cast<std::size_t>(n);
  }
}

bool TerminalCommand::readSome(int timeoutMs) {
  pollfd ready{process_.terminal(), POLLIN, 0};
  int polled = 0;
  while ((polled = poll(&ready, 1, timeoutMs)) < 0 && errno == EINTR) {
  }
  if (polled <= 0) return false;
  char buffer[1024];
  const ssize_t n = ::read(process_.terminal(), buffer, sizeof buffer);
  // EIO: the command has ended and the terminal is gone.
  if (n <= 0) return false;
  seen_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

std::string TerminalCommand::waitFor(const std::string& expected, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::size_t found = std::string::npos;
  // Searching comes before reading, so text left over from an earlier read is found even when no
  // time remains.
  while ((found = seen_.find(expected)) == std::string::npos && readSome(remainingMs(deadline))) {
  }
  std::string shown;
  if (found == std::string::npos) {
    shown.swap(seen_);
  } else {
    // Only the text up to the match is consumed: with "2\r\nkorvel> " seen and "2" expected,
    // "\r\nkorvel> " stays for the next call.
    shown = seen_.substr(0, found + expected.size());
    seen_.erase(0, found + expected.size());
  }
  return shown;
}

int TerminalCommand::wait(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Once the terminal is gone readSome fails at once, and the sleep keeps the loop from spinning
  // until the status arrives.
  for (;;) {
    if (const auto status = process_.ended()) return *status;
    if (remainingMs(deadline) == 0) return -1;
    // Keep the terminal drained, so that a command writing to it never blocks.
    if (!readSome(20)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace korvel::cli::testing
