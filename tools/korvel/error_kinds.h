// The kind strings of the command's JSON output ("invalid_argument", ...), one per error kind.
#pragma once

#include <optional>
#include <string_view>

#include "korvel/error.h"

namespace korvel::cli {

std::string_view kindName(korvel::ErrorKind kind) noexcept;

// A report carries only its description; the fixed table of descriptions gives its kind.
std::optional<std::string_view> kindNameOfDescription(std::string_view description) noexcept;

}  // namespace korvel::cli
