#include "json_output.h"

#include <nlohmann/json.hpp>

#include "korvel/error_kinds.h"
#include "korvel/number_text.h"

namespace korvel::cli {

// Keys keep the order in which they are set, so every line reads in the same order.
using Json = nlohmann::ordered_json;

static Json kindOrNull(std::string_view kind) {
  if (kind.empty()) return nullptr;
  return std::string(kind);
}

static Json reportObject(const Report& report) {
  Json object;
  object["FonctionName"] = report.FonctionName;
  object["errDesc"] = report.errDesc;
  object["strExpression"] = report.strExpression;
  // A report carries only its description; the table of kinds gives its kind.
  const auto kind = korvel::kindFromDescription(report.errDesc);
  object["kind"] = kindOrNull(kind ? korvel::rowOf(*kind).jsonName : std::string_view());
  return object;
}

JsonOutput::JsonOutput(OutputStream& out) : out_(out) {}

void JsonOutput::write(const std::string& text, const Outcome& outcome) {
  Json line;
  line["text"] = text;
  if (outcome.result) {
    line["result"] = *outcome.result;
    line["display"] = korvel::regionalNumberText(*outcome.result);
  } else {
    line["result"] = nullptr;
    line["display"] = nullptr;
  }
  line["stored"] = outcome.stored;
  line["reports"] = Json::array();
  for (const Report& report : outcome.reports) line["reports"].push_back(reportObject(report));
  if (outcome.error) {
    Json error;
    error["kind"] = kindOrNull(outcome.error->kind);
    error["description"] = outcome.error->description;
    line["error"] = std::move(error);
  } else {
    line["error"] = nullptr;
  }
  // Texts are evaluated as bytes; a byte that is not UTF-8 is written as U+FFFD, never refused.
  out_.write(line.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n');
}

}  // namespace korvel::cli
