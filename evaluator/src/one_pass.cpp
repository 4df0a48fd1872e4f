// The one-pass evaluation. Most texts that reach Eval are short, well formed and free of
// failures: for those, the stages would leave a text that only the operator stage reads, and
// every report-free run of the stages is a function of the text alone. Here that function is
// computed directly: calls and names are replaced in one walk, groups are evaluated and spliced
// in a second, and the reduced text is read with the operator ranks in one more. Whatever could
// report, meet a bound, or depend on the order in which the stages walk (a store name inside
// another name or a literal word, a function defined, a call without its parenthesis, a text
// beyond the one-pass limits) is left to the stages, which then run from the untouched text.
#include "one_pass.h"

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>

#include "builtins.h"
#include "expression_impl.h"
#include "number_forms.h"
#include "operator_signs.h"
#include "text.h"

namespace korvel::detail {

namespace {

// Every level of groups and calls may need this much stack in the stages, so a thread with less
// left than that for the nesting leaves the text to them.
constexpr std::size_t kStackPerLevel = std::size_t{96} << 10;

// The bytes that the walk over calls and names passes as they stand: those of numbers, operator
// signs and blanks.
constexpr CharClasses kPassedByWalk =
    char_class::kDigit | char_class::kPoint | char_class::kComma | char_class::kOperator | char_class::kSpace;

// The value of an operand: its numeric reading, points read as commas, or 0 for a text that is
// not numeric (such a text holds no operation, so the operator stage would find no split in it).
double operandValue(std::string_view text) {
  const std::string_view t = trimmed(text);
  const NumericScan scan = scanNumeric(t, true);
  return scan.length != 0 && scan.length == t.size() ? numericValue(t, scan) : 0;
}

// Whether the operator sign at index `i` is an operation: "*", "/" and "^" always are, "+" and
// "-" as splitsAt reads them.
bool operationAt(std::string_view s, std::size_t i) noexcept {
  const CharClasses c = classesOf(s[i]);
  return (c & char_class::kStrongOperator) != 0 || ((c & char_class::kSign) != 0 && splitsAt(s, i));
}

// The index of the first operation at or after `i`, or the size of the text.
std::size_t operationFrom(std::string_view s, std::size_t i) noexcept {
  while (i < s.size() && ((classesOf(s[i]) & char_class::kOperator) == 0 || !operationAt(s, i))) ++i;
  return i;
}

// Whether the text holds nothing but numbers, operator signs and blanks, and no pair of minus
// signs: then Eval's steps 2 to 6 leave it as it is, and the points that step 7 makes commas
// read as commas.
bool readsAsItStands(std::string_view t) noexcept {
  CharClasses all = 0;
  for (const char c : t) {
    const CharClasses classes = classesOf(c);
    if ((classes & kPassedByWalk) == 0) return false;
    all |= classes;
  }
  return (all & char_class::kMinus) == 0 || !holdsMinusPair(t);
}

std::size_t skipBlanks(std::string_view s, std::size_t i) noexcept {
  while (i < s.size() && (classesOf(s[i]) & char_class::kSpace) != 0) ++i;
  return i;
}

}  // namespace

// Number texts written into a text here, whose readings are known: an operand that is one of
// them is not read again. Kept in text order; beyond the room, texts are simply read.
class OnePass::KnownNumbers {
public:
  static constexpr std::size_t kRoom = 8;

  struct Known {
    std::size_t start;
    std::size_t length;
    double value;
  };
  void add(std::size_t start, std::string_view text, double value) {
    const std::string_view t = trimmed(text);
    if (count_ == known_.size()) return;
    known_[count_++] = {start + static_cast<std::size_t>(t.data() - text.data()), t.size(), value};
  }
  void clear() noexcept { count_ = 0; }
  // The one that starts at `at`, if any; the starts asked for only grow.
  const Known* at(std::size_t start) noexcept {
    while (next_ < count_ && known_[next_].start < start) ++next_;
    return next_ < count_ && known_[next_].start == start ? &known_[next_] : nullptr;
  }

private:
  std::array<Known, kRoom> known_;
  std::size_t count_ = 0;
  std::size_t next_ = 0;
};

bool OnePass::evaluate(std::string& working, double& value) {
  if (working.size() > bounds_.onePassText) return false;
  // No stored function may occur in any text the stages reach from this one: none occurs where
  // the first word part of every function name is absent (firstWordPart).
  if (fonctions_.namesWithoutWordPart() != 0 || fonctions_.wordParts().occursIn(working)) return false;
  // Letter names occur only where the text itself has them, and the walk below replaces them;
  // other names must not occur, as for the functions.
  if (memoires_.otherNamesWithoutWordPart() != 0 || memoires_.otherWordParts().occursIn(working)) return false;
  nesting_ = bounds_.onePassNesting;
  if (stackFloor_ != 0) {
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    const std::uintptr_t left = here > stackFloor_ ? here - stackFloor_ : 0;
    const auto levels = static_cast<std::int64_t>(left / kStackPerLevel) - 1;
    nesting_ = static_cast<int>(std::min<std::int64_t>(nesting_, levels));
    if (nesting_ < 0) return false;
  }
  std::string reduced;
  bool unchanged = false;
  // Nothing here reports: a failure of any kind leaves the text to the stages.
  try {
    if (!level(working, 0, value, &reduced, &unchanged)) return false;
  } catch (const Error&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  if (unchanged) {
    if (!working.empty() && ((classesOf(working.front()) | classesOf(working.back())) & char_class::kSpace) != 0) {
      trimInPlace(working);
    }
  } else {
    working = std::move(reduced);
  }
  return true;
}

// The text of one level as the walk over its calls and names leaves it: rebuilt, in `into`, when
// something was replaced; the text itself otherwise.
struct OnePass::Walk {
  Walk(std::string_view from, std::string& into)
      : t(from), text(into), widest(static_cast<std::int64_t>(from.size())) {}

  // The part of `t` from the last piece copied up to `upTo`, then `with`.
  void splice(std::size_t upTo, std::string_view with) {
    if (!rebuilt) {
      // A text that stays short stays in the string's own room.
      if (t.size() + with.size() > kShort) text.reserve(t.size() + with.size() + kShort);
      rebuilt = true;
    }
    classes |= classesIn(with);
    if (upTo > copied) text.append(t.substr(copied, upTo - copied));
    text.append(with);
  }
  std::string_view current() const noexcept { return rebuilt ? std::string_view(text) : t; }

  static constexpr std::size_t kShort = 15;
  std::string_view t;
  std::string& text;
  bool rebuilt = false;
  std::size_t copied = 0;
  int open = 0;
  // The classes of the bytes of the level's text that the walk passed and of every text it put
  // in: a class absent here is absent from the text the walk leaves, and from its groups.
  CharClasses classes = 0;
  // The widest the text gets in the stages: after its calls, and while its names are replaced one
  // by one, in whatever order.
  std::int64_t widest;
  NumberBuffer buffer;
};

bool OnePass::level(std::string_view text, int depth, double& value, std::string* reduced, bool* unchanged) {
  const std::string_view t = trimmed(text);
  // Below the top level, most arguments and groups hold numbers and operations alone: nothing
  // to replace or splice, and nobody sees the text the stages would leave, so it is read as it
  // stands.
  if (!reduced && readsAsItStands(t)) {
    KnownNumbers none;
    try {
      return readRanks(t, none, value);
    } catch (const Error&) {
      return false;
    }
  }
  KnownNumbers known;
  // The top level's text is rebuilt where the caller wants it.
  std::string own;
  Walk walk(t, reduced ? *reduced : own);
  if (!substitute(walk, depth, known)) return false;
  const std::string_view s = walk.current();
  if (s.size() > bounds_.onePassText || walk.widest > static_cast<std::int64_t>(bounds_.onePassText)) return false;
  return reduceAndRead(walk, depth, known, value, reduced, unchanged);
}

// Calls and names, in one walk: each call becomes the number text of its value, each name the
// regional number text of its value, everything else stays.
bool OnePass::substitute(Walk& walk, int depth, KnownNumbers& known) {
  using namespace char_class;
  const std::string_view t = walk.t;
  // Kept apart from the walk while it runs, so that it stays in a register.
  CharClasses classes = 0;
  for (std::size_t i = 0; i < t.size();) {
    const CharClasses c = classesOf(t[i]);
    classes |= c;
    if ((c & kPassedByWalk) != 0) {
      ++i;
      continue;
    }
    if ((c & kOpen) != 0) {
      if (depth + ++walk.open > nesting_) return false;
      ++i;
      continue;
    }
    if ((c & kClose) != 0) {
      if (--walk.open < 0) return false;
      ++i;
      continue;
    }
    if ((c & kLetter) == 0) return false;
    std::size_t end = i + 1;
    for (; end < t.size() && (classesOf(t[end]) & kLetter) != 0; ++end) classes |= classesOf(t[end]);
    if (!callOrName(walk, i, end, depth, known)) return false;
  }
  walk.classes |= classes;
  if (walk.open != 0) return false;
  if (walk.rebuilt) walk.text.append(t.substr(walk.copied));
  return true;
}

// The run of letters from `i` to `end`: a call, which `i` then passes, or a name, or a word that
// stays.
bool OnePass::callOrName(Walk& walk, std::size_t& i, std::size_t end, int depth, KnownNumbers& known) {
  const std::string_view t = walk.t;
  const std::string_view run = t.substr(i, end - i);
  if (const Builtin* builtin = run.size() == 3 ? builtinAt(run) : nullptr;
      builtin && end < t.size() && (classesOf(t[end]) & char_class::kOpen) != 0) {
    const std::size_t close = closingParenthesis(t, end + 1);
    if (close == std::string_view::npos || depth + 1 > nesting_) return false;
    double argument = 0;
    if (!level(t.substr(end + 1, close - end - 1), depth + 1, argument, nullptr, nullptr)) return false;
    double result = 0;
    try {
      result = builtin->apply(argument);
    } catch (const Error&) {
      return false;
    }
    double readBack = 0;
    const std::string_view number = formatNumber(result, NumberForm::Number, walk.buffer, &readBack);
    walk.splice(i, number);
    known.add(walk.text.size() - number.size(), number, readBack);
    walk.widest += static_cast<std::int64_t>(number.size()) - static_cast<std::int64_t>(close + 1 - i);
    walk.copied = i = close + 1;
    return true;
  }
  if (ExpressionImpl::ContientFonction(run)) return false;
  bool inside = false;
  const std::size_t ordinal = memoires_.names().match(run, inside);
  if (inside) return false;
  if (ordinal != NameIndex::kNone) {
    double readBack = 0;
    const std::string_view number =
        formatNumber(memoires_.at(ordinal).Valeur(), NumberForm::Regional, walk.buffer, &readBack);
    walk.splice(i, number);
    known.add(walk.text.size() - number.size(), number, readBack);
    walk.widest += std::max<std::int64_t>(0, static_cast<std::int64_t>(number.size() - run.size()));
    walk.copied = end;
  }
  i = end;
  return true;
}

// The groups, the pairs of minus signs and the points of the walked text, then the operators.
// At the top level, the walk's text is `reduced`.
bool OnePass::reduceAndRead(Walk& walk, int depth, KnownNumbers& known, double& value, std::string* reduced,
                            bool* unchanged) {
  using namespace char_class;
  std::string& substituted = walk.text;
  bool rebuilt = walk.rebuilt;
  std::string_view s = walk.current();
  if ((walk.classes & kOpen) != 0) {
    // Spliced into the walk's text itself, unless that is the text read.
    std::string spliced;
    std::string& into = rebuilt ? spliced : substituted;
    known.clear();
    if (!spliceGroups(s, depth, known, into, walk.classes)) return false;
    if (rebuilt) substituted = std::move(spliced);
    s = substituted;
    rebuilt = true;
  }

  // The last two stages: pairs of minus signs resolved, points made commas. Below the top level
  // nobody sees the text they leave, and its points are read as commas.
  if ((walk.classes & kMinus) != 0 && holdsMinusPair(s)) {
    if (!rebuilt) {
      substituted.assign(s);
      rebuilt = true;
    }
    ExpressionImpl::resolveMinusPairs(substituted);
    known.clear();
    // A pair left over would send the operator stage back through the stages on every side.
    if (holdsMinusPair(substituted)) return false;
    s = substituted;
  }
  if (reduced) {
    if (!rebuilt && (walk.classes & kPoint) != 0) {
      substituted.assign(s);
      rebuilt = true;
    }
    *unchanged = !rebuilt;
    if (rebuilt && (walk.classes & kPoint) != 0) {
      ExpressionImpl::PointEnVirgule(substituted);
      s = substituted;
    }
  }
  try {
    return readRanks(s, known, value);
  } catch (const Error&) {
    return false;
  }
}

// Groups, left to right: each becomes the number text of its value, and the pieces around them
// lose their blanks at both ends. The classes of the number texts join `classes`.
bool OnePass::spliceGroups(std::string_view s, int depth, KnownNumbers& known, std::string& out, CharClasses& classes) {
  out.reserve(s.size());
  NumberBuffer buffer;
  std::size_t from = 0;
  for (std::size_t at = firstOf(s, char_class::kOpen, 0); at != std::string_view::npos;
       at = firstOf(s, char_class::kOpen, from)) {
    const std::size_t close = closingParenthesis(s, at + 1);
    double inner = 0;
    if (!level(s.substr(at + 1, close - at - 1), depth + 1, inner, nullptr, nullptr)) return false;
    double readBack = 0;
    const std::string_view number = trimmed(formatNumber(inner, NumberForm::Number, buffer, &readBack));
    classes |= classesIn(number);
    out.append(trimmed(s.substr(from, at - from)));
    known.add(out.size(), number, readBack);
    out.append(number);
    from = close + 1;
  }
  out.append(trimmed(s.substr(from)));
  return true;
}

// The operand that starts at `i`, its value, and `at`, the operation that ends it (the size of
// the text for the last one). Most operands are a number, blanks around it, and an operation or
// the end after it. False for a "+" that begins a right side: it would split off an empty left
// side there, and is left to the stages.
inline bool OnePass::readOperand(std::string_view s, std::size_t i, KnownNumbers& known, double& operand,
                                 std::size_t& at) {
  using namespace char_class;
  const std::size_t j = skipBlanks(s, i);
  if (j == s.size()) {
    at = j;
    operand = 0;
    return true;
  }
  const CharClasses first = classesOf(s[j]);
  if (i != 0 && (first & kSign) != 0 && (first & kMinus) == 0) return false;
  // Whether the number that ends at `k` is followed, blanks aside, by an operator sign or the end:
  // then it is the whole operand, and `at` is that operation. (Every test of splitsAt looks at
  // what stands before the sign, here the digit, comma or point that ends a number: a sign after
  // a number is always an operation.)
  const auto endsOperand = [&](std::size_t k) {
    k = skipBlanks(s, k);
    if (k != s.size() && (classesOf(s[k]) & kOperator) == 0) return false;
    at = k;
    return true;
  };
  if (const auto* number = known.at(j); number && endsOperand(j + number->length)) {
    operand = number->value;
    return true;
  }
  if ((first & (kDigit | kPoint | kComma)) != 0 || ((first & kMinus) != 0 && !splitsAt(s, j))) {
    const NumericScan scan = scanNumeric(s.substr(j), true);
    if (scan.length != 0 && endsOperand(j + scan.length)) {
      operand = numericValue(s.substr(j), scan);
      return true;
    }
  }
  at = operationFrom(s, j);
  operand = operandValue(s.substr(j, at - j));
  return true;
}

// The operator stage on a text that no other stage would change, its points read as commas: a
// split at the last operation of the weakest rank, its sides evaluated alike, is a left-to-right
// reading in which each rank binds tighter than the one before it. A text without an operation is
// one operand, as Eval reads it: numeric, or 0. Whether a sign is an operation does not depend on
// the level it is read in (what begins a level is the start of the text or follows an operation),
// so splitsAt reads the whole text. Fails as the operations and readings fail, and for what
// readOperand leaves to the stages.
bool OnePass::readRanks(std::string_view s, KnownNumbers& known, double& value) {
  const std::size_t lead = skipBlanks(s, 0);
  if (lead != 0 && lead < s.size() && (classesOf(s[lead]) & char_class::kMinus) != 0) return false;
  struct Pending {
    double left;
    int rank;
    char sign;
  };
  // Each pending operation binds weaker than the one after it: at most one per rank.
  std::array<Pending, kOperatorSigns.size()> pending;
  std::size_t depth = 0;
  for (std::size_t i = 0;;) {
    std::size_t at = s.size();
    double operand = 0;
    if (!readOperand(s, i, known, operand, at)) return false;
    const int rank = at < s.size() ? rankOf(s[at]) : -1;
    while (depth > 0 && pending[depth - 1].rank >= rank) {
      --depth;
      operand = combine(pending[depth].sign, pending[depth].left, operand);
    }
    if (at == s.size()) {
      value = operand;
      return true;
    }
    pending[depth++] = {operand, rank, s[at]};
    i = at + 1;
  }
}

}  // namespace korvel::detail
