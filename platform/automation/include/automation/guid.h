// 128-bit identifiers of interfaces, classes and type libraries, read from and written in the
// text form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX} (hexadecimal digits of either case).
#pragma once

#include <array>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "automation/export.h"

namespace automation {

class Guid {
public:
  constexpr Guid() = default;

  // Accepts the text form with or without its braces; nullopt for anything else.
  static constexpr std::optional<Guid> parse(std::string_view text) noexcept {
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
    if (text.size() != 36) return std::nullopt;
    Guid g;
    std::size_t byte = 0;
    for (std::size_t i = 0; i < 36;) {
      if (i == 8 || i == 13 || i == 18 || i == 23) {
        if (text[i] != '-') return std::nullopt;
        ++i;
        continue;
      }
      const int hi = hexValue(text[i]);
      const int lo = hexValue(text[i + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      g.bytes_[byte++] = static_cast<std::uint8_t>(hi * 16 + lo);
      i += 2;
    }
    return g;
  }

  // Upper-case text form with braces.
  AUTOMATION_API std::string toString() const;

  constexpr const std::array<std::uint8_t, 16>& bytes() const noexcept { return bytes_; }
  // clang-tidy 14 takes the 0 of the comparison it writes for a defaulted <=> for a null pointer.
  // NOLINTNEXTLINE(modernize-use-nullptr)
  constexpr auto operator<=>(const Guid&) const = default;
  // As two 64-bit words: every interface query compares one, and a call to memcmp costs more.
  constexpr bool operator==(const Guid& other) const noexcept {
    const auto a = std::bit_cast<std::array<std::uint64_t, 2>>(bytes_);
    const auto b = std::bit_cast<std::array<std::uint64_t, 2>>(other.bytes_);
    return a[0] == b[0] && a[1] == b[1];
  }

private:
  static constexpr int hexValue(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  std::array<std::uint8_t, 16> bytes_{};
};

// For identifiers written in the source: a malformed text fails to compile.
consteval Guid guid(std::string_view text) {
  const auto g = Guid::parse(text);
  if (!g) throw std::invalid_argument("malformed identifier");
  return *g;
}

}  // namespace automation

template <>
struct std::hash<automation::Guid> {
  std::size_t operator()(const automation::Guid& g) const noexcept {
    std::size_t h = 1469598103934665603ull;
    for (auto b : g.bytes()) h = (h ^ b) * 1099511628211ull;
    return h;
  }
};
