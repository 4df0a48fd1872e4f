// Test support: one Expression with a recording sink, and the outcome of one evaluation.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvel/error.h"
#include "korvel/expression.h"

namespace korvel::testing {

struct Report {
  std::string FonctionName;
  std::string errDesc;
  std::string strExpression;
  bool operator==(const Report&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Report& r) {
  return out << "{" << r.FonctionName << ", " << r.errDesc << ", [" << r.strExpression << "]}";
}

inline Report report(std::string name, ErrorKind kind, std::string text) {
  return {std::move(name), std::string(description(kind)), std::move(text)};
}

struct Outcome {
  std::optional<double> value;  // empty when Evaluer threw
  std::optional<ErrorKind> error;
  std::string stored;
  std::vector<Report> reports;
};

// An Expression whose reports are recorded; `run` sets the text and evaluates it.
class Evaluation {
public:
  explicit Evaluation(bool record = true) {
    if (!record) return;
    expression.connectEvalError([this](std::string& f, std::string& d, std::string& s) {
      reports.push_back({f, d, s});
    });
  }

  Outcome run(const std::string& text) {
    reports.clear();
    expression.setExpression(text);
    Outcome out;
    try {
      out.value = expression.Evaluer();
    } catch (const Error& e) {
      out.error = e.kind();
    }
    out.stored = expression.expression();
    out.reports = reports;
    return out;
  }

  double value(const std::string& text) { return run(text).value.value_or(-12345.678); }

  Expression expression;
  std::vector<Report> reports;
};

// A text evaluated on a fresh object gives `value`, leaves `stored` as the Expression property, and
// reports nothing.
inline void expectQuietRun(const std::string& text, const std::string& stored, double value) {
  Evaluation e;
  const Outcome out = e.run(text);
  EXPECT_EQ(out.stored, stored) << text;
  EXPECT_EQ(out.value, value) << text;
  EXPECT_TRUE(out.reports.empty()) << text;
}

}  // namespace korvel::testing
