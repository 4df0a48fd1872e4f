// Test support: an Expression on either road with a recording sink, the outcome of one
// evaluation, and the fixture by which every table runs on both roads, the one-pass evaluation
// and the stages alone.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expression_impl.h"
#include "korvel/error.h"
#include "korvel/expression.h"

namespace korvel::testing {

using detail::Path;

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
  bool onePass = false;  // the one-pass evaluation took the text
};

// An Expression whose reports are recorded; `run` sets the text and evaluates it.
class Evaluation {
public:
  explicit Evaluation(Path path = Path::OnePass, bool record = true)
      : Evaluation(std::make_unique<detail::ExpressionImpl>(path), record) {}

  explicit Evaluation(std::unique_ptr<detail::ExpressionImpl> implementation, bool record = true)
      : impl(*implementation), expression(std::move(implementation)) {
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
    out.onePass = impl.onePassTook();
    return out;
  }

  double value(const std::string& text) { return run(text).value.value_or(-12345.678); }

  detail::ExpressionImpl& impl;
  Expression expression;
  std::vector<Report> reports;
};

// A report-free row of a table: on the one-pass road the one-pass evaluation takes it, unless the
// row says that it declines; on the other road nothing does.
inline void expectTaken(Path path, const Outcome& out, bool declines, const std::string& text) {
  EXPECT_TRUE(out.reports.empty()) << text << ": " << (out.reports.empty() ? Report{} : out.reports[0]);
  EXPECT_EQ(out.onePass, path == Path::OnePass && !declines) << text;
}

// A text evaluated on a fresh object, after the texts `before` (each of which must give a value),
// gives `value`, leaves `stored` as the Expression property, reports nothing, and is taken by the
// one-pass evaluation unless `declines`.
inline void expectQuietRun(Path path, const std::vector<const char*>& before, const std::string& text,
                           const std::string& stored, double value, bool declines = false) {
  Evaluation e(path);
  for (const char* earlier : before) ASSERT_TRUE(e.run(earlier).value) << earlier;
  const Outcome out = e.run(text);
  EXPECT_EQ(out.stored, stored) << text;
  EXPECT_EQ(out.value, value) << text;
  expectTaken(path, out, declines, text);
}

inline void expectQuietRun(Path path, const std::string& text, const std::string& stored, double value,
                           bool declines = false) {
  expectQuietRun(path, {}, text, stored, value, declines);
}

// The tables of a suite run on both roads; a table named after a stage thus tests that stage.
class BothPaths : public ::testing::TestWithParam<Path> {
protected:
  Path path() const { return GetParam(); }
};

inline std::string pathName(const ::testing::TestParamInfo<Path>& info) {
  return info.param == Path::OnePass ? "OnePass" : "StagesAlone";
}

}  // namespace korvel::testing

// A suite of tables named after a stage, run on both roads: KORVEL_PATHS_SUITE before its tests,
// KORVEL_PATHS_INSTANTIATE after them.
// The argument is the name of the class declared, which parentheses cannot enclose.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define KORVEL_PATHS_SUITE(Suite) \
  class Suite : public ::korvel::testing::BothPaths {}
// NOLINTEND(bugprone-macro-parentheses)
#define KORVEL_PATHS_INSTANTIATE(Suite)                                                                             \
  INSTANTIATE_TEST_SUITE_P(Paths, Suite,                                                                            \
                           ::testing::Values(::korvel::detail::Path::OnePass, ::korvel::detail::Path::StagesAlone), \
                           ::korvel::testing::pathName)
