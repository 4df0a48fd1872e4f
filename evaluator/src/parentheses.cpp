// Grouping: parenthesised groups become the number texts of their values, and a "-" that
// follows another "-" is resolved.
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "expression_impl.h"
#include "group_index.h"
#include "number_forms.h"
#include "stage_names.h"
#include "text.h"

namespace korvel::detail {

namespace {

// The walk over the bytes from `i` to `end`: the index where the depth reaches 0, or npos.
std::size_t closingWithin(std::string_view text, std::size_t i, std::size_t end, std::size_t& depth) noexcept {
  for (; i < end; ++i) {
    if (text[i] == '(') {
      ++depth;
    } else if (text[i] == ')' && --depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

#if defined(__SSE2__)
// How many bytes of `block` are `c`.
std::size_t countOf(__m128i block, char c) noexcept {
  const __m128i ones = _mm_and_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(c)), _mm_set1_epi8(1));
  const __m128i sums = _mm_sad_epu8(ones, _mm_setzero_si128());
  // Each half of the block sums its own eight bytes.
  return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) + static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
}
#endif

}  // namespace

// A group closes only where it meets as many ")" as its depth: a block of sixteen bytes with fewer
// changes the depth by its counts and is passed whole, and only the others are walked byte by byte.
std::size_t closingParenthesis(std::string_view text, std::size_t from) noexcept {
  std::size_t depth = 1;
  std::size_t i = from;
  // Less than a block is walked byte by byte.
  if (i >= text.size() || text.size() - i < 16) return closingWithin(text, i, text.size(), depth);
#if defined(__SSE2__)
  for (; text.size() - i >= 16; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const std::size_t closes = countOf(block, ')');
    if (closes < depth) {
      depth = depth + countOf(block, '(') - closes;
    } else if (const std::size_t at = closingWithin(text, i, i + 16, depth); at != std::string_view::npos) {
      return at;
    }
  }
#endif
  return closingWithin(text, i, text.size(), depth);
}

bool followsMinus(std::string_view text, std::size_t at) noexcept {
  while (at > 0 && text[at - 1] == kBlank) --at;
  return at > 0 && text[at - 1] == '-';
}

bool holdsMinusPair(std::string_view text) noexcept {
  for (auto at = text.find('-'); at != std::string_view::npos; at = text.find('-', at + 1)) {
    if (followsMinus(text, at)) return true;
  }
  return false;
}

// Each pass replaces the leftmost outermost group by its value; the pieces around it are
// trimmed and joined as they stand, so 2(3) becomes 23.
// The one-pass evaluation stands for this stage in OnePass::spliceGroups (see expression_impl.h).
void ExpressionImpl::traiterParenthese(std::string& working) {
  guarded(stage::traiterParenthese, working, [&] {
    // Only a sink that keeps writing groups into the text can outrun this budget.
    const std::int64_t budget = passBudget(working.size());
    for (std::int64_t pass = 1; working.find('(') != std::string::npos; ++pass) {
      if (pass > budget) throw Error(ErrorKind::Overflow);
      std::int32_t open = 1;
      std::int32_t close = 0;
      BorneParenthese(working, open, close);
      const std::string_view content = midOf(working, open + 1, std::int64_t{close} - open - 1);
      double value = 0;
      if (content.find('(') != std::string_view::npos && !ContientFonction(content) &&
          !fonctions.names().occursIn(content) && !memoires.names().occursIn(content)) {
        const GroupIndex index(content, !sinks->entries.empty(), outsideChanges());
        value = evalView(index.text, index);
      } else {
        std::string copy(content);
        value = Eval(copy);
      }
      // The bounds are applied to the text as it stands now: a sink may have rewritten it.
      NumberBuffer buffer;
      working = concat(trimmed(leftOf(working, open - 1)), trimmed(formatNumber(value, NumberForm::Number, buffer)),
                       trimmed(midOf(working, std::int64_t{close} + 1)));
    }
  });
}

// Eval on a view: steps 2 to 4 find nothing in it, step 5 evaluates its groups as views, and the
// text it leaves goes through the remaining steps as any working text does. Once a sink may have
// stored a name, the content is copied and evaluated as the stages evaluate any group.
double ExpressionImpl::evalView(std::string_view content, const GroupIndex& index) {
  DepthScope level(depth_);
  if (viewRefused(content)) return 0;
  std::string working;
  if (index.callOuts != outsideChanges()) {
    working.assign(content);
    return evalSteps(working);
  }
  double value = 0;
  bool reduced = false;
  const auto failure = failureOf([&] {
    chargeWork(content.size());
    const bool alone = reduceGroups(trimmed(content), index, working, value);
    reduced = true;
    if (alone) return;
    const StepsOutcome outcome = finishSteps(working, takeCensus(working));
    value = outcome.toOperatorStage ? traiterOpBinaire(working, outcome.census) : outcome.value;
  });
  if (failure) {
    if (!reduced) working.assign(trimmed(content));
    report(stage::Eval, *failure, working);
    value = 0;
  }
  return value;
}

// traiterParenthese on a view: the passes, one group each, leave the pieces between the groups
// trimmed, and the number texts of the groups between them. A text that is one group and nothing
// else becomes that group's number text, which steps 6 to 8 would read back as the value given.
bool ExpressionImpl::reduceGroups(std::string_view text, const GroupIndex& index, std::string& out, double& value) {
  out.clear();
  std::size_t from = 0;
  bool alone = false;
  const auto failure = failureOf([&] {
    NumberBuffer buffer;
    for (std::size_t at = text.find('('); at != std::string_view::npos; at = text.find('(', from)) {
      const std::size_t close = index.closingOf(text, at);
      const double group = evalView(text.substr(at + 1, close - at - 1), index);
      out.append(trimmed(text.substr(from, at - from)));
      alone = at == 0 && close + 1 == text.size() && readsBackSafely(group);
      out.append(trimmed(formatNumber(group, NumberForm::Number, buffer, alone ? &value : nullptr)));
      from = close + 1;
    }
  });
  out.append(trimmed(text.substr(from)));
  if (!failure) return alone;
  report(stage::traiterParenthese, *failure, out);
  return false;
}

// The "(" at or after the incoming opening bound, and the ")" that closes it (0 when the group
// is not closed). Taking the next "(" or ")" from where the last one was found is taking the
// parentheses in text order, so the text is read once however deep the nesting; without a "(",
// the same walk runs from the start of the text.
void ExpressionImpl::BorneParenthese(std::string& text, std::int32_t& open, std::int32_t& close) {
  guarded(stage::BorneParenthese, text, [&] {
    const std::int64_t first = positionOf(text, '(', open);
    const std::size_t closing = closingParenthesis(text, static_cast<std::size_t>(first));
    open = narrow32(first);
    close = narrow32(closing == std::string_view::npos ? 0 : static_cast<std::int64_t>(closing) + 1);
  });
}

// The one-pass evaluation resolves the pairs with resolveMinusPairs itself (see
// expression_impl.h).
void ExpressionImpl::TraiterMoinsUnaire(std::string& working, TextCensus& census) {
  const bool done = guarded(stage::TraiterMoinsUnaire, working, [&] {
    const MinusPairsResolved resolved = resolveMinusPairs(working);
    // Each pair's two signs go.
    census.minusSigns -= 2 * resolved.pairs;
    census.operatorSigns += resolved.plusSigns - 2 * resolved.pairs;
    census.gained('+', resolved.plusSigns, fonctions.names(), memoires.names());
  });
  if (!done) {
    working.assign(1, '0');
    census = takeCensus(working);
  }
}

// Pairs of minus signs are resolved from the left; after a join the search resumes at the seam,
// so a run of signs is taken pair by pair.
ExpressionImpl::MinusPairsResolved ExpressionImpl::resolveMinusPairs(std::string& working) {
  MinusPairsResolved resolved;
  std::int64_t p = positionOf(working, '-');
  while (p > 0) {
    if (followsMinus(working, static_cast<std::size_t>(p - 1))) {
      std::string left(trimmed(leftOf(working, p - 1)));
      std::string right = trimCopy(midOf(working, p + 1));
      working = Joindre(left, right);
      ++resolved.pairs;
      // Joindre drops the final "-" of the left part and puts a "+" only between two operands.
      if (working.size() > left.size() + right.size()) ++resolved.plusSigns;
      p = positionOf(working, '-', static_cast<std::int64_t>(left.size()) + 1);
    } else {
      p = positionOf(working, '-', p + 1);
    }
  }
  return resolved;
}

// The left text loses its final "-"; a "+" stands between the two only where both sides are
// operands.
std::string ExpressionImpl::Joindre(std::string& left, std::string& right) {
  left = trimCopy(leftOf(left, static_cast<std::int64_t>(left.size()) - 1));
  const std::string_view lastOfLeft =
      left.empty() ? std::string_view{} : std::string_view(left).substr(left.size() - 1);
  const std::string_view firstOfRight = std::string_view(right).substr(0, 1);
  if (left.empty() || ContientOperateur(lastOfLeft) || ContientOperateur(firstOfRight)) return left + right;
  return concat(left, "+", right);
}

}  // namespace korvel::detail
