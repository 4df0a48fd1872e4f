// The arguments of one call to a model object, one per parameter, laid out without copies:
// by-value arguments are read where the caller put them, by-reference ones reach the caller's
// variables, omitted optional ones read as their defaults.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "automation/type_info.h"
#include "automation/variant.h"

namespace environment::model {

class Arguments {
public:
  // The most parameters that a member of VBIDE takes (CreateToolWindow).
  static constexpr std::size_t capacity = 5;

  // Nothing is filled in here: a call is cheaper without it, and layOut sets what it uses.
  Arguments() noexcept = default;

  // False when `args` do not fit `member`: too many, or a required one omitted.
  bool layOut(const automation::MemberInfo& member, std::span<automation::Variant> args) {
    // Most calls are property gets without arguments: nothing to lay out.
    if (member.params.empty()) return args.empty();
    return layOutParameters(member, args);
  }

  std::size_t size() const noexcept { return size_; }
  const automation::Variant& operator[](std::size_t i) const noexcept { return *values_[i]; }
  // The variable of by-reference parameter `i`: the caller's, or a copy when the caller passed
  // a value or none.
  automation::Variant& out(std::size_t i);

private:
  bool layOutParameters(const automation::MemberInfo& member, std::span<automation::Variant> args);

  std::array<automation::Variant*, capacity> values_;
  std::array<bool, capacity> byRef_;
  std::size_t size_ = 0;
  // For by-reference parameters given no variable; made for the few calls that need them.
  std::optional<std::array<automation::Variant, capacity>> copies_;
  std::size_t copied_ = 0;
};

}  // namespace environment::model
