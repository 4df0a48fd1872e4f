// Grouping: parenthesised groups become the number texts of their values, and a "-" that
// follows another "-" is resolved.
#include "expression_impl.h"
#include "number_forms.h"
#include "stage_names.h"
#include "text.h"

namespace korvel::detail {

std::size_t closingParenthesis(std::string_view text, std::size_t from) noexcept {
  std::size_t depth = 1;
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '(') {
      ++depth;
    } else if (text[i] == ')' && --depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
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
      std::string content(midOf(working, open + 1, std::int64_t{close} - open - 1));
      const double value = Eval(content);
      // The bounds are applied to the text as it stands now: a sink may have rewritten it.
      NumberBuffer buffer;
      working = concat(trimmed(leftOf(working, open - 1)), trimmed(formatNumber(value, NumberForm::Number, buffer)),
                       trimmed(midOf(working, std::int64_t{close} + 1)));
    }
  });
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
void ExpressionImpl::TraiterMoinsUnaire(std::string& working) {
  const bool done = guarded(stage::TraiterMoinsUnaire, working, [&] { resolveMinusPairs(working); });
  if (!done) working.assign(1, '0');
}

// Pairs of minus signs are resolved from the left; after a join the search resumes at the seam,
// so a run of signs is taken pair by pair.
void ExpressionImpl::resolveMinusPairs(std::string& working) {
  std::int64_t p = positionOf(working, '-');
  while (p > 0) {
    if (followsMinus(working, static_cast<std::size_t>(p - 1))) {
      std::string left(trimmed(leftOf(working, p - 1)));
      std::string right = trimCopy(midOf(working, p + 1));
      working = Joindre(left, right);
      p = positionOf(working, '-', static_cast<std::int64_t>(left.size()) + 1);
    } else {
      p = positionOf(working, '-', p + 1);
    }
  }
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
