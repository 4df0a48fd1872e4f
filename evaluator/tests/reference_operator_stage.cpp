#include "reference_operator_stage.h"

#include <string>
#include <string_view>
#include <vector>

#include "operator_signs.h"
#include "stage_names.h"
#include "text.h"

namespace korvel::testing {

namespace {

using detail::Path;

class ReferenceExpression final : public detail::ExpressionImpl {
public:
  explicit ReferenceExpression(const detail::Bounds& bounds) : ExpressionImpl(Path::StagesAlone, bounds) {}

private:
  // Where a text splits: the sign and its 1-based position (0: nowhere).
  struct Split {
    char sign = 0;
    std::int64_t position = 0;
  };

  double traiterOpBinaire(std::string& working) override;
  static Split chooseSplit(const std::string& text);
};

// The 1-based position of the last `sign` before `position`, 0 if none.
std::int64_t lastPositionBefore(std::string_view text, char sign, std::int64_t position) {
  if (position < 2) return 0;
  const auto found = text.rfind(sign, static_cast<std::size_t>(position - 2));
  return found == std::string_view::npos ? 0 : static_cast<std::int64_t>(found) + 1;
}

// The signs in rank order, the last occurrence of each; for "+" and "-" the last one that is an
// operation.
ReferenceExpression::Split ReferenceExpression::chooseSplit(const std::string& text) {
  for (const char sign : detail::kOperatorSigns) {
    const auto last = text.rfind(sign);
    std::int64_t p = last == std::string::npos ? 0 : DernierePosition(text.find(sign), last);
    if (sign == '+' || sign == '-') {
      while (p > 0 && !splitsAt(text, static_cast<std::size_t>(p - 1))) {
        p = lastPositionBefore(text, sign, p);
      }
    }
    if (p > 0) return {sign, p};
  }
  return {};
}

// A chain's left sides are walked, not recursed into, as the operator stage walks them: each is
// an Eval that counts toward the calls of the evaluation but not toward the nesting.
double ReferenceExpression::traiterOpBinaire(std::string& working) {
  struct Level {
    char sign;
    double right;
    std::string text;  // the level's working text, for a report of its operation
    bool working;      // the level is the working text itself
  };
  std::vector<Level> levels;
  std::string current;
  std::string* text = &working;
  double value = 0;
  for (;;) {
    Split at;
    std::string left;
    double right = 0;
    const bool ok = guarded(detail::stage::traiterOpBinaire, *text, [&] {
      at = chooseSplit(*text);
      if (at.position == 0) return;
      left.assign(detail::leftOf(*text, at.position - 1));
      std::string rightText(detail::midOf(*text, at.position + 1));
      right = Eval(rightText);
    });
    if (!ok || at.position == 0) {
      value = 0;
      break;
    }
    const bool isWorking = text == &working;
    levels.push_back({at.sign, right, isWorking ? std::string() : std::move(current), isWorking});
    current = std::move(left);
    text = &current;
    if (evalRefused(false)) {
      report(detail::stage::Eval, ErrorKind::OutOfMemory, current);
      value = 0;
      break;
    }
    detail::Prepared prepared;
    if (!guarded(detail::stage::Eval, current, [&] { prepared = prepare(current); })) {
      value = 0;
      break;
    }
    if (!prepared.split) {
      value = prepared.value;
      break;
    }
  }
  while (!levels.empty()) {
    Level level = std::move(levels.back());
    levels.pop_back();
    double result = 0;
    guarded(detail::stage::traiterOpBinaire, level.working ? working : level.text,
            [&] { result = detail::combine(level.sign, value, level.right); });
    value = result;
  }
  return value;
}

}  // namespace

std::unique_ptr<detail::ExpressionImpl> makeReferenceImpl(const detail::Bounds& bounds) {
  return std::make_unique<ReferenceExpression>(bounds);
}

}  // namespace korvel::testing
