// The closing parenthesis of every "(" of a text, found in one walk, for the stages that evaluate
// the parts of a text as views of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "expression_impl.h"

namespace korvel::detail {

// A text whose parts Eval's steps evaluate as views of it (the content of a group in
// traiterParenthese, the argument of a call in traiterOpUnaire): the ")" of each of its "(", found
// in one walk, and the calls out at the time, after which a sink may have stored a name. The text
// is the working text's own while no sink can reach it, a copy otherwise.
struct ExpressionImpl::GroupIndex {
  GroupIndex(std::string_view content, bool copied, std::uint64_t callOutsNow) : callOuts(callOutsNow) {
    if (copied) own.assign(content);
    text = copied ? std::string_view(own) : content;
    closing.resize(text.size());
    // Each "(" holds the one open before it until its ")" comes.
    std::uint32_t open = kNoGroup;
    for (std::uint32_t i = 0; i < text.size(); ++i) {
      if (text[i] == '(') {
        closing[i] = open;
        open = i;
      } else if (text[i] == ')' && open != kNoGroup) {
        const std::uint32_t outer = closing[open];
        closing[open] = i;
        open = outer;
      }
    }
  }
  // The index in `view`, a part of the text, of the ")" that closes the "(" at `at`.
  std::size_t closingOf(std::string_view view, std::size_t at) const noexcept {
    const auto base = static_cast<std::size_t>(view.data() - text.data());
    return closing[base + at] - base;
  }

  static constexpr std::uint32_t kNoGroup = UINT32_MAX;
  std::string own;
  std::string_view text;
  std::vector<std::uint32_t> closing;
  std::uint64_t callOuts;
};

}  // namespace korvel::detail
