#include "evaluation_session.h"

namespace korvel::cli {

EvaluationSession::EvaluationSession(Backend& backend, Output& output) : backend_(backend), output_(output) {}

void EvaluationSession::answer(const std::string& text) {
  const Outcome outcome = backend_.evaluate(text);
  if (outcome.error) anyFailed_ = true;
  output_.write(text, outcome);
}

void EvaluationSession::answerLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  answer(std::string(line));
}

void EvaluationSession::answerLines(StandardInput& in) {
  std::string buffer;
  std::size_t lineStart = 0;
  std::size_t searched = 0;  // no line break before this offset, so a long line is scanned once
  for (;;) {
    const std::size_t end = buffer.find('\n', searched);
    if (end == std::string::npos) {
      buffer.erase(0, lineStart);
      lineStart = 0;
      searched = buffer.size();
      if (!in.readSome(buffer)) break;
      continue;
    }
    answerLine(std::string_view(buffer).substr(lineStart, end - lineStart));
    lineStart = searched = end + 1;
  }
  // A last line without a line break still counts.
  if (!buffer.empty()) answerLine(buffer);
}

}  // namespace korvel::cli
