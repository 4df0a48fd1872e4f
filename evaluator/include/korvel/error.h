// The one error type of Korvel: a kind and its fixed French description.
#pragma once

#include <exception>
#include <optional>
#include <string_view>

#include "korvel/export.h"

namespace korvel {

enum class ErrorKind {
  InvalidArgument,  // a text extraction of negative length, sqr of a negative, log of zero or less, an absent key
  Overflow,         // a result beyond the double range, 0/0, a position counter beyond its width
  DivisionByZero,   // a quotient or power with a zero divisor
  DuplicateKey,     // a store key that is already present, letter case ignored
  OutOfMemory,      // memory, nesting depth or the working text's size exhausted
};

// The fixed description of a kind, as reported in errDesc and carried by Error.
KORVEL_EXPORT std::string_view description(ErrorKind kind) noexcept;

// The kind whose description is exactly `text`, if any.
KORVEL_EXPORT std::optional<ErrorKind> kindFromDescription(std::string_view text) noexcept;

class KORVEL_EXPORT Error : public std::exception {
public:
  explicit Error(ErrorKind kind) noexcept : kind_(kind) {}
  ErrorKind kind() const noexcept { return kind_; }
  std::string_view description() const noexcept { return korvel::description(kind_); }
  const char* what() const noexcept override;

private:
  ErrorKind kind_;
};

}  // namespace korvel
