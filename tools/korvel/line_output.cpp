#include "line_output.h"

#include <utility>

#include "korvel/number_text.h"

namespace korvel::cli {

// A note is one line whatever the working text holds; only line breaks are escaped, every
// other byte (invalid UTF-8 included) passes through.
static void appendOneLine(std::string& notes, const std::string& text) {
  for (const char c : text) {
    if (c == '\n') {
      notes += "\\n";
    } else if (c == '\r') {
      notes += "\\r";
    } else {
      notes += c;
    }
  }
}

LineOutput::LineOutput(OutputStream& values, OutputStream& notes, std::string notePrefix)
    : values_(values), notes_(notes), notePrefix_(std::move(notePrefix)) {}

void LineOutput::write(const std::string&, const Outcome& outcome) {
  const std::string value = outcome.result ? korvel::regionalNumberText(*outcome.result) + '\n' : "\n";
  values_.write(value);

  // Written in one piece, so that the notes of one answer stay together on a shared stream.
  std::string notes;
  for (const Report& report : outcome.reports) {
    notes += notePrefix_ + report.FonctionName + ": " + report.errDesc + ": ";
    appendOneLine(notes, report.strExpression);
    notes += '\n';
  }
  if (outcome.error) notes += notePrefix_ + "Evaluer: " + outcome.error->description + '\n';
  notes_.write(notes);
}

}  // namespace korvel::cli
