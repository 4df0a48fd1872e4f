/*
 * Evaluates each text on the backend and writes its outcome before taking the next.
 */
#include "session.h"

namespace korvel::cli {

Session::Session(Backend& backend, Output& output) : backend_(backend), output_(output) {}

void Session::answer(const std::string& text) {
  const Outcome outcome = backend_.evaluate(text);
  // Never reset, so one failure marks the whole session.
  if (outcome.error) anyFailed_ = true;
  output_.write(text, outcome);
}

void Session::answerLines(std::istream& in) {
  std::string line;
  while (std::getline(in, line)) {
    // A line holding only "\r" becomes empty and is still answered.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    answer(line);
  }
}

}  // namespace korvel::cli
