// The Expression's implementation: the stored text, the two stores, the connected sinks and the
// stages of the pipeline, as member functions defined across the files named after them.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "korvel/error.h"
#include "korvel/expression.h"
#include "korvel/fonctions.h"
#include "stores.h"

namespace korvel::detail {

// Groups, calls and right sides of operators nest; beyond this many levels an Eval reports
// exhausted memory instead of going deeper.
constexpr int kMaxNesting = 1000;
// Whatever the nesting, an Eval does not go deeper once less than this much of the thread's
// stack (or a quarter of a smaller stack) is left: frames are larger in sanitizer builds, and
// threads may have small stacks.
constexpr std::size_t kStackReserve = std::size_t{256} << 10;
// Nested evaluations that sinks may start during one top-level Evaluer.
constexpr int kMaxSinkEvaluations = 1000;
// No working text or function body may grow beyond this size.
constexpr std::size_t kMaxWorkingText = std::size_t{1} << 20;
// One top-level Evaluer makes at most this many Eval calls (an argument is evaluated once per
// occurrence of its parameter, so nested calls multiply), and reads and builds at most this many
// bytes of text in its stages (a partly expanded endless call is expanded again, and its text
// read again, at every level of the groups around it). Beyond either, the Eval or the
// substitution stage that would go on reports exhausted memory.
constexpr std::int64_t kMaxEvalCalls = 1'000'000;
constexpr std::int64_t kMaxWork = std::int64_t{1} << 30;
// A report calls out to every sink, and a sink that keeps putting failing text back can make the
// stages fail forever on a short text: each report counts against the work budget as this many
// bytes, so such a loop stops after some 65,000 reports.
constexpr std::int64_t kReportCost = std::int64_t{16} << 10;

// Passes of a substitution stage: enough for every occurrence in the text the stage started
// with, and then some for the names that inserted values bring in.
inline std::int64_t passBudget(std::size_t length) { return 1024 + 2 * static_cast<std::int64_t>(length); }

struct SinkList {
  struct Entry {
    std::uint64_t id;
    std::shared_ptr<EvalErrorSink> sink;
  };
  std::vector<Entry> entries;
  std::uint64_t nextId = 1;

  bool contains(std::uint64_t id) const noexcept;
  void remove(std::uint64_t id) noexcept;
};

// Carries whatever a sink threw past every stage guard, up to Evaluer, which rethrows it.
struct SinkFailure {
  std::exception_ptr error;
};

struct CoupleParametre {
  std::string parametre;
  std::string argument;
};

// How Eval's steps 1 to 9 ended: with a value, or with a text for the operator stage.
struct Prepared {
  bool split = false;
  double value = 0;
  bool idle = false;  // no stage had anything to do, in any part of the text
};

// Where traiterOpBinaire splits a text: the sign and its 1-based position (0: nowhere).
struct Split {
  char sign = 0;
  std::int64_t position = 0;
};

class ExpressionImpl {
public:
  ExpressionImpl();
  // The variable store goes first, then the function store.
  ~ExpressionImpl() { memoires = Memoires{}; }
  ExpressionImpl(const ExpressionImpl&) = delete;
  ExpressionImpl& operator=(const ExpressionImpl&) = delete;

  double Evaluer();
  bool plainPath() const noexcept { return plainPath_; }
  void report(std::string_view FonctionName, ErrorKind kind, std::string& strExpression);

  std::string stored{"0"};
  Memoires memoires;
  Fonctions fonctions;
  std::shared_ptr<SinkList> sinks = std::make_shared<SinkList>();

private:
  // Runs a stage's body; a failure inside it is reported under the stage's name with the
  // working text as the body left it. False when the body failed.
  template <class Body>
  bool guarded(std::string_view FonctionName, std::string& working, Body&& body);

  // pipeline.cpp
  double Eval(std::string& working);
  double evalSteps(std::string& working);
  Prepared prepare(std::string& working);
  double split(std::string& working, bool idle);
  void PointEnVirgule(std::string& working);

  // parentheses.cpp
  void traiterParenthese(std::string& working);
  void BorneParenthese(std::string& text, std::int32_t& open, std::int32_t& close);
  void TraiterMoinsUnaire(std::string& working);
  // TraiterMoinsUnaire's walk, without its guard.
  void resolveMinusPairs(std::string& working);
  std::string Joindre(std::string& left, std::string& right);

  // operators.cpp
  void traiterOpUnaire(std::string& working);
  double traiterOpBinaire(std::string& working);
  Split chooseSplit(std::string& text);
  bool EstUnaire(std::string& text, std::int64_t position);
  std::int16_t DernierePosition(std::string_view text, std::string_view what);
  bool ContientFonction(std::string_view text) const;
  bool ContientOperateur(std::string_view text) const;

  // chain_fast_path.cpp
  // No stage from traiterOpUnaire to TraiterMoinsUnaire would find anything in any part of the
  // text; stagesIdle adds PointEnVirgule.
  bool substitutionsIdle(std::string_view text) const;
  bool stagesIdle(std::string_view text) const;
  // The text the fast path reads, and the store version for which it was found idle.
  struct FastText {
    std::string_view whole;
    std::uint64_t storeVersion;
  };
  double fastSplit(std::string& working);
  bool stillIdle(FastText& fast) const;
  double fastSide(FastText& fast, std::string_view side);
  double fastSteps(FastText& fast, std::string_view text);
  std::optional<double> fastNumber(std::string_view text);
  double fastChain(FastText& fast, std::string_view text, std::string* working);
  double leftSide(std::string text);
  bool chargeOrReport(std::string_view text);

  // direct_evaluation.cpp
  // A top-level Eval in one pass, for a text whose evaluation the stages would end without a
  // report: its value, with the working text reduced as they would leave it. Empty, and the text
  // untouched, when the text is left to the stages.
  std::optional<double> evaluateDirectly(std::string& working);
  bool directLevel(std::string_view text, int depth, double& value, std::string* reduced, bool* unchanged);

  // assignments.cpp
  bool EstAffectation(const std::string& text);
  bool EstDefinition(const std::string& text);
  double Affecter(const std::string& text);
  double DefinirFonction(const std::string& text);
  void TraiterFonction(std::string& working);
  void TraiterVariable(std::string& working);
  std::int16_t ApparierParametres(std::vector<CoupleParametre>& pairs, std::string& params, std::string& args);

  // Called with the size of every text that Eval's steps read and a substitution stage builds.
  void chargeWork(std::size_t bytes) {
    work_ += static_cast<std::int64_t>(bytes) + 1;
    if (work_ > kMaxWork) throw Error(ErrorKind::OutOfMemory);
  }

  // True when the calling thread has less than kStackReserve of its stack left.
  bool stackNearlyExhausted() const noexcept;

  int depth_ = 0;
  // How deep groups and calls may nest in the direct evaluation under way.
  int directNesting_ = 0;
  // The evaluating thread's stack floor, taken by each Evaluer so that the depth check of every
  // Eval compares one address instead of reaching the thread's storage.
  std::uintptr_t stackFloor_ = 0;
  int sinkEvaluations_ = 0;
  std::int64_t evalCalls_ = 0;
  std::int64_t work_ = 0;
  // Counts the names added to either store, which may make a text the stages had nothing to
  // do in no longer idle.
  std::uint64_t storeVersion_ = 0;
  // KORVEL_PLAIN_PATH=1 at construction turns every fast path off.
  bool plainPath_ = false;
};

template <class Body>
bool ExpressionImpl::guarded(std::string_view FonctionName, std::string& working, Body&& body) {
  ErrorKind kind;
  try {
    body();
    return true;
  } catch (const Error& e) {
    kind = e.kind();
  } catch (const std::bad_alloc&) {
    kind = ErrorKind::OutOfMemory;
  } catch (const std::length_error&) {
    kind = ErrorKind::OutOfMemory;
  }
  report(FonctionName, kind, working);
  return false;
}

// The arithmetic of the five signs, in double precision; a result that is not a finite double
// is a failure.
double combine(char sign, double left, double right);

// Counts one level of nesting for as long as it lives, exceptions included.
class DepthScope {
public:
  explicit DepthScope(int& depth) noexcept : depth_(depth) { ++depth_; }
  ~DepthScope() { --depth_; }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;

private:
  int& depth_;
};

}  // namespace korvel::detail
