// The built-in functions: one row each, in the order in which traiterOpUnaire looks for them
// (rank, not place in the text, decides which call goes first).
#pragma once

#include <array>
#include <cmath>
#include <string_view>

#include "korvel/error.h"
#include "text.h"

namespace korvel::detail {

struct Builtin {
  std::string_view name;
  double (*apply)(double);
};

inline constexpr std::array<Builtin, 7> kBuiltins{{
    {"sin", [](double v) { return std::sin(v); }},
    {"sqr",
     [](double v) {
       if (v < 0) throw Error(ErrorKind::InvalidArgument);
       return std::sqrt(v);
     }},
    {"cos", [](double v) { return std::cos(v); }},
    {"log",
     [](double v) {
       if (v <= 0) throw Error(ErrorKind::InvalidArgument);
       return std::log(v);
     }},
    {"tan", [](double v) { return std::tan(v); }},
    {"atn", [](double v) { return std::atan(v); }},
    {"exp",
     [](double v) {
       const double r = std::exp(v);
       if (!std::isfinite(r)) throw Error(ErrorKind::Overflow);
       return r;
     }},
}};

// The first letters of the names, taken from the table: a text holding none of them holds no name.
inline constexpr auto kBuiltinInitialLetters = [] {
  std::array<char, kBuiltins.size()> letters{};
  for (std::size_t i = 0; i < kBuiltins.size(); ++i) letters[i] = kBuiltins[i].name[0];
  return letters;
}();
inline constexpr CharSet kBuiltinInitials(std::string_view(kBuiltinInitialLetters.data(),
                                                           kBuiltinInitialLetters.size()));

// The built-in named by the three characters at the start of `text`, or null.
inline const Builtin* builtinAt(std::string_view text) noexcept {
  if (text.size() < 3) return nullptr;
  const std::string_view here = text.substr(0, 3);
  for (const auto& builtin : kBuiltins) {
    if (here == builtin.name) return &builtin;
  }
  return nullptr;
}

}  // namespace korvel::detail
