// The value that crosses a dispatch call: empty, Boolean, 16- and 32-bit integers, single and
// double, string, object, array of variants, "missing" (an omitted optional argument), or a
// reference to a variant that the caller owns (an argument passed by reference).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "automation/export.h"
#include "automation/unknown.h"

namespace automation {

enum class VarType : std::uint8_t { Empty, Bool, I2, I4, R4, R8, String, Object, Array, Missing, Variant };

// The name of a type as error messages show it ("String", "Integer", ...).
AUTOMATION_API std::string_view typeName(VarType type) noexcept;

struct Missing {};

class AUTOMATION_API Variant {
public:
  using Array = std::vector<Variant>;

  Variant() = default;
  // Out of line: inlined copies of the std::variant draw false maybe-uninitialized warnings
  // from g++ in sanitizer builds, and one copy of that code is enough.
  Variant(const Variant& other);
  Variant(Variant&& other) noexcept;
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept;
  ~Variant();

  Variant(bool v) : value_(v) {}
  Variant(std::int16_t v) : value_(v) {}
  Variant(std::int32_t v) : value_(v) {}
  Variant(float v) : value_(v) {}
  Variant(double v) : value_(v) {}
  Variant(std::string v) : value_(std::move(v)) {}
  Variant(std::string_view v) : value_(std::string(v)) {}
  Variant(const char* v) : value_(std::string(v)) {}
  Variant(Ref<Unknown> v) : value_(std::move(v)) {}
  Variant(Array v) : value_(std::move(v)) {}
  Variant(Missing) : value_(Missing{}) {}
  template <class I>
    requires std::is_base_of_v<Unknown, I>
  Variant(const Ref<I>& v) : value_(v.template query<Unknown>()) {}

  // An argument passed by reference: the callee reads and writes `target` itself.
  static Variant byRef(Variant& target) noexcept;

  bool isRef() const noexcept { return std::holds_alternative<Variant*>(value_); }
  // The variant a reference argument points to, or this one.
  Variant& deref() noexcept { return isRef() ? *std::get<Variant*>(value_) : *this; }
  const Variant& deref() const noexcept { return isRef() ? *std::get<Variant*>(value_) : *this; }

  VarType type() const noexcept;  // of the referenced value for a reference
  bool isEmpty() const noexcept { return type() == VarType::Empty; }
  bool isMissing() const noexcept { return type() == VarType::Missing; }

  // Exact accessors: null when the value (through a reference) is of another type.
  const bool* ifBool() const noexcept { return get<bool>(); }
  const std::string* ifString() const noexcept { return get<std::string>(); }
  const Array* ifArray() const noexcept { return get<Array>(); }
  const Ref<Unknown>* ifObject() const noexcept { return get<Ref<Unknown>>(); }

  // Any of the four number types, widened to a double; nullopt for anything else.
  std::optional<double> number() const noexcept;

  // The strings of error messages and test output: the type and, for scalars, the value.
  std::string debugText() const;

  friend AUTOMATION_API bool operator==(const Variant& a, const Variant& b) noexcept;

private:
  template <class T>
  const T* get() const noexcept {
    return std::get_if<T>(&deref().value_);
  }

  std::variant<std::monostate, bool, std::int16_t, std::int32_t, float, double, std::string, Ref<Unknown>,
               Array, Missing, Variant*>
      value_;
};

}  // namespace automation
