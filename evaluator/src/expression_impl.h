// The Expression's implementation: the stored text, the two stores, the connected sinks and the
// stages of the pipeline, as member functions defined across the files named after them.
//
// Each piece of the grammar is read in one place, by the stages and by the one-pass evaluation
// (one_pass.cpp) alike:
//
//   what each byte is                  kCharClassTable, classesOf, classesIn (char_classes.h)
//   what a working text holds for      TextCensus (text_census.h), taken when the text enters
//   the steps                          Eval's steps and kept by every rewrite
//   blanks at the ends of a text       trimmed, trimInPlace (text.h)
//   numbers                            scanNumeric, numericValue, readNumeric (number_forms.h)
//   number texts written into a text   formatNumber (number_text.cpp)
//   operator signs and their ranks     kOperatorSigns, rankOf (operator_signs.h)
//   an operation or a number's sign    splitsAt, with isExponentSign and followsOperatorSign
//                                      (operator_signs.h)
//   the operations                     combine (operators.cpp)
//   the ")" that closes a group        closingParenthesis (parentheses.cpp); for a text read
//                                      as views at many levels, GroupIndex (group_index.h)
//   pairs of minus signs               followsMinus, holdsMinusPair, resolveMinusPairs
//                                      (parentheses.cpp)
//   points                             PointEnVirgule (pipeline.cpp)
//   built-in names                     kBuiltins, builtinAt, kBuiltinInitials (builtins.h),
//                                      ContientFonction (operators.cpp)
//   stored names                       NameIndex, FirstOccurrences (name_index.h); what a stage
//                                      may write beside them, firstWordPart (text.h)
//   assignments and definitions        marksOf, EstAffectation, EstDefinition (assignments.cpp)
//   parameters and arguments           ApparierParametres (assignments.cpp)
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

#include "evaluation_bounds.h"
#include "korvel/error.h"
#include "korvel/expression.h"
#include "stores.h"
#include "text_census.h"

namespace korvel::detail {

// Which road a top-level Evaluer takes: the one-pass evaluation where it applies, or the stages
// alone.
enum class Path { OnePass, StagesAlone };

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

// The exception a sink threw, carried past every stage guard up to Evaluer, which rethrows it.
struct SinkException {
  std::exception_ptr exception;
};

struct CoupleParametre {
  std::string parametre;
  std::string argument;
};

// How Eval's steps 1 to 9 ended: with the value of steps 8 or 9, or with a text left for the
// operator stage, and the census of the text as they left it.
struct StepsOutcome {
  bool toOperatorStage = false;
  double value = 0;
  TextCensus census;
};

class ExpressionImpl {
public:
  explicit ExpressionImpl(Path path = Path::OnePass, const Bounds& bounds = kDefaultBounds);
  // The variable store goes first, then the function store.
  virtual ~ExpressionImpl() { memoires = Memoires{}; }
  ExpressionImpl(const ExpressionImpl&) = delete;
  ExpressionImpl& operator=(const ExpressionImpl&) = delete;

  double Evaluer();
  void report(std::string_view FonctionName, ErrorKind kind, std::string& strExpression);

  // Whether the one-pass evaluation took the last top-level Evaluer.
  bool onePassTook() const noexcept { return onePassTook_; }
  // The work charged by every Evaluer so far: a measure of what the stages did that does not
  // depend on the machine.
  std::int64_t workSpent() const noexcept { return spent_ + work_; }

  // The routines without state that the one-pass evaluation shares with the stages.
  static void PointEnVirgule(std::string& working);
  // How many pairs resolveMinusPairs resolved, each two "-" less, and how many of them left a "+".
  struct MinusPairsResolved {
    std::uint32_t pairs = 0;
    std::uint32_t plusSigns = 0;
  };
  static MinusPairsResolved resolveMinusPairs(std::string& working);
  static std::string Joindre(std::string& left, std::string& right);
  static bool ContientFonction(std::string_view text) noexcept;
  static bool ContientOperateur(std::string_view text) noexcept;

  std::string stored{"0"};
  Memoires memoires;
  Fonctions fonctions;
  std::shared_ptr<SinkList> sinks = std::make_shared<SinkList>();

protected:
  // What a stand-in operator stage needs: the tests keep the literal one, which walks every left
  // side through Eval's steps on a copy, as the reference for this one.

  // Runs a stage's body; a failure inside it is reported under the stage's name with the
  // working text as the body left it. False when the body failed.
  template <class Body>
  bool guarded(std::string_view FonctionName, std::string& working, Body&& body);
  // The kind of the failure of `body`, which a stage reports, if it fails; what a sink throws
  // passes through.
  template <class Body>
  static std::optional<ErrorKind> failureOf(Body&& body);

  // pipeline.cpp
  double Eval(std::string& working);
  // Eval's entry guard: every Eval counts toward the calls of the evaluation, and one that nests
  // (every one but the left sides that traiterOpBinaire walks) toward the depth and the stack.
  // True when this Eval may not go on.
  bool evalRefused(bool nests) noexcept;
  // The entry guard of an Eval on a view: when it may not go on, the report carries a copy of the
  // view's text.
  bool viewRefused(std::string_view content);
  StepsOutcome prepare(std::string& working);

  // operators.cpp: `census` is that of the working text.
  virtual double traiterOpBinaire(std::string& working, const TextCensus& census);
  // DernierePosition's 16-bit walk, for a sign whose first and last occurrences in the text are
  // known by their 0-based indexes: the 1-based position of the last one.
  static std::int16_t DernierePosition(std::size_t first, std::size_t last);

  // assignments.cpp: the substitution stages, which the tests keep literally as the reference for
  // these, indexed ones.
  virtual void TraiterFonction(std::string& working);
  virtual void TraiterVariable(std::string& working);
  // The passes of TraiterVariable over a store of at most NameIndex::kFew names, each searched in
  // the text as it stands.
  void replaceFewVariables(std::string& working);
  std::int16_t ApparierParametres(std::vector<CoupleParametre>& pairs, std::string& params, std::string& args);
  void BorneParenthese(std::string& text, std::int32_t& open, std::int32_t& close);
  // Called with the size of every text that Eval's steps read and a substitution stage builds.
  void chargeWork(std::size_t bytes) {
    work_ += static_cast<std::int64_t>(bytes) + 1;
    if (work_ > bounds_.maxWork) throw Error(ErrorKind::OutOfMemory);
  }
  const Bounds& bounds() const noexcept { return bounds_; }

private:
  // pipeline.cpp
  double evalSteps(std::string& working);
  // Eval of a text known to hold nothing for steps 2 to 7, which would leave it as it is.
  double evalIdlePart(std::string& working);
  // No stage from traiterOpUnaire to PointEnVirgule would find anything in any part of the text,
  // whose census is `census`.
  bool holdsNothingToRewrite(std::string_view text, const TextCensus& census) const;
  template <bool fromStart>
  StepsOutcome steps(std::string& working);
  // Eval's steps 3 to 10, as Eval's own, on a text that traiterOpUnaire has left.
  double evalAfterCalls(std::string& working);
  StepsOutcome finishSteps(std::string& working, TextCensus census);

  // Moves whenever something outside a stage may have changed a text or a store: a report
  // delivered to the sinks, a name stored. What a stage learnt of a text (its census, its index of
  // groups or of names) holds while this has not moved.
  std::uint64_t outsideChanges() const noexcept { return callOuts_ + storeVersion_; }
  TextCensus takeCensus(std::string_view text) const noexcept {
    return TextCensus::of(text, fonctions.names(), memoires.names(), outsideChanges());
  }
  // The census taken again if a call out came after it.
  void refresh(TextCensus& census, std::string_view working) const noexcept {
    if (census.stamp != outsideChanges()) census = takeCensus(working);
  }
  // replaceRange, with the census of `working` kept.
  void rewrite(std::string& working, TextCensus& census, std::int64_t first, std::int64_t last,
               std::string_view with) const;

  // parentheses.cpp
  void traiterParenthese(std::string& working);
  struct GroupIndex;
  // The value of a group's content that is a view of an indexed text (see GroupIndex): Eval on
  // it, each nested group another view, so that a group's content is neither copied nor read again
  // at every level of the groups around it.
  double evalView(std::string_view content, const GroupIndex& index);
  // The groups of a view reduced to their number texts in `out`. True when the view is one group
  // alone, and `value` then what the rest of Eval's steps would read from `out`.
  bool reduceGroups(std::string_view text, const GroupIndex& index, std::string& out, double& value);
  void TraiterMoinsUnaire(std::string& working, TextCensus& census);

  // operators.cpp
  void traiterOpUnaire(std::string& working, TextCensus& census);
  // The value of a call's argument, `content` a part of the working text: Eval on a copy of it,
  // or, when the argument is a call itself, on a view of an indexed text (see CallIndex).
  double evalArgument(std::string_view content);
  struct CallIndex;
  // Eval on a view of an indexed text: a level that is one call and nothing else, taken first by
  // traiterOpUnaire whatever it holds, evaluates its argument as another view, so that nested
  // calls are neither copied nor read again at every level.
  double evalCallView(std::string_view content, const CallIndex& index);
  class OperatorWalk;
  // An operation that a walk of the operator stage applies on its way back, with the text of its
  // level for a report.
  struct PendingOperation {
    double right;
    std::string_view text;
    char sign;
    bool working;  // the level is the walk's working text itself
  };

  // assignments.cpp
  // The positions of the first "=" and the first "(" of a stored text, in 16 bits, which tell an
  // assignment and a definition from a text to evaluate.
  struct Marks {
    std::int16_t equals;
    std::int16_t paren;
  };
  static Marks marksOf(const std::string& text);
  static bool EstAffectation(const Marks& m) noexcept;
  static bool EstDefinition(const Marks& m) noexcept;
  double Affecter(const std::string& text);
  double DefinirFonction(const std::string& text);
  std::string expandCall(std::string& working, const Fonction& fonction, std::int32_t at, std::int32_t& close,
                         std::vector<CoupleParametre>& pairs);

  // True when the calling thread has less than kStackReserve of its stack left.
  bool stackNearlyExhausted() const noexcept;

  const Path path_;
  const Bounds bounds_;
  int depth_ = 0;
  // The evaluating thread's stack floor, taken by each Evaluer so that the depth check of every
  // Eval compares one address instead of reaching the thread's storage.
  std::uintptr_t stackFloor_ = 0;
  int sinkEvaluations_ = 0;
  std::int64_t evalCalls_ = 0;
  std::int64_t work_ = 0;
  std::int64_t spent_ = 0;  // the work of the top-level Evaluer calls before this one
  // Counts the names added to either store, which may make a text that held nothing for the
  // stages hold a name.
  std::uint64_t storeVersion_ = 0;
  // Counts the reports delivered to sinks, which may rewrite any text or store.
  std::uint64_t callOuts_ = 0;
  bool onePassTook_ = false;
  // The operations of every walk under way, the innermost walk's on top: one stack, so that a
  // long chain's operations are not allocated anew at each evaluation.
  std::vector<PendingOperation> pendingOperations_;
  // The room of the substitution stages' occurrences, lent to each run of a stage and given back,
  // so that a substitution allocates nothing once the room is there.
  class OccurrenceRoom;
  std::vector<std::vector<FirstOccurrences::Entry>> occurrenceRooms_;
};

// Inlined into its caller, so that the result never goes through memory.
template <class Body>
[[gnu::always_inline]] inline std::optional<ErrorKind> ExpressionImpl::failureOf(Body&& body) {
  try {
    body();
    return std::nullopt;
  } catch (const Error& e) {
    return e.kind();
  } catch (const std::bad_alloc&) {
    return ErrorKind::OutOfMemory;
  } catch (const std::length_error&) {
    return ErrorKind::OutOfMemory;
  }
}

template <class Body>
bool ExpressionImpl::guarded(std::string_view FonctionName, std::string& working, Body&& body) {
  const std::optional<ErrorKind> failure = failureOf(body);
  if (failure) report(FonctionName, *failure, working);
  return !failure;
}

// The arithmetic of the five signs, in double precision; a result that is not a finite double
// is a failure.
double combine(char sign, double left, double right);

// The index of the ")" that brings the depth of the "(" already open to 0, scanning from index
// `from` (npos when the group is not closed): BorneParenthese's walk, read in text order.
std::size_t closingParenthesis(std::string_view text, std::size_t from) noexcept;

// The number text of a value this far from the double range's end reads back without an
// overflow, so its reading needs no report.
inline bool readsBackSafely(double value) noexcept { return value >= -1e308 && value <= 1e308; }

// The "-" at index `at` follows another "-", blanks aside: TraiterMoinsUnaire's pair.
bool followsMinus(std::string_view text, std::size_t at) noexcept;
bool holdsMinusPair(std::string_view text) noexcept;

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
