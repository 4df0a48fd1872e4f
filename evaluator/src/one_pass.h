// The one-pass evaluation of a top-level text: for a text whose evaluation the stages would end
// without a report, the value they would give and the text they would leave, computed in one
// walk over it with the stages' own readers. It reads the stores and changes nothing but the text
// it takes; a text it declines is left untouched, for the stages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "char_classes.h"
#include "evaluation_bounds.h"
#include "stores.h"

namespace korvel::detail {

class OnePass {
public:
  // `stackFloor` is the evaluating thread's (0 when unknown): the stages would need stack for
  // every level the text nests.
  OnePass(const Memoires& memoires, const Fonctions& fonctions, const Bounds& bounds,
          std::uintptr_t stackFloor) noexcept
      : memoires_(memoires), fonctions_(fonctions), bounds_(bounds), stackFloor_(stackFloor) {}

  // Whether the text is taken: then `value` becomes the value of a top-level Eval of `working`,
  // and `working` is reduced as the stages would leave it; otherwise the text is untouched, for
  // the stages. (A flag and a double, returned apart, cost less than an optional.)
  bool evaluate(std::string& working, double& value);

private:
  class KnownNumbers;
  struct Walk;

  // Eval's steps on one text: `reduced` receives the text they leave, unless `unchanged` says
  // that it is the text itself, trimmed. False when the text is left to the stages.
  bool level(std::string_view text, int depth, double& value, std::string* reduced, bool* unchanged);
  bool substitute(Walk& walk, int depth, KnownNumbers& known);
  bool callOrName(Walk& walk, std::size_t& i, std::size_t end, int depth, KnownNumbers& known);
  bool reduceAndRead(Walk& walk, int depth, KnownNumbers& known, double& value, std::string* reduced, bool* unchanged);
  // traiterParenthese's reduction of `s` into `out`; false when a group is left to the stages.
  bool spliceGroups(std::string_view s, int depth, KnownNumbers& known, std::string& out, CharClasses& classes);
  // traiterOpBinaire on a text that no other stage would change.
  static bool readRanks(std::string_view s, KnownNumbers& known, double& value);
  [[gnu::always_inline]] static bool readOperand(std::string_view s, std::size_t i, KnownNumbers& known,
                                                 double& operand, std::size_t& at);

  const Memoires& memoires_;
  const Fonctions& fonctions_;
  const Bounds& bounds_;
  const std::uintptr_t stackFloor_;
  // How deep groups and calls may nest in this evaluation.
  int nesting_ = 0;
};

}  // namespace korvel::detail
