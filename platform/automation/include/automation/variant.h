// The value that crosses a dispatch call: empty, Boolean, 16- and 32-bit integers, single and
// double, string, object, array of variants, "missing" (an omitted optional argument), or a
// reference to a variant that the caller owns (an argument passed by reference).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "automation/export.h"
#include "automation/unknown.h"

namespace automation {

enum class VarType : std::uint8_t { Empty, Bool, I2, I4, R4, R8, String, Object, Array, Missing, Variant };

// The name of a type as error messages show it ("String", "Integer", ...).
AUTOMATION_API std::string_view typeName(VarType type) noexcept;

struct Missing {};

// A union tagged with its VarType, the reference being tagged Variant. Written out rather than a
// std::variant: a dispatch call copies, moves and destroys several of them, and here each is a
// test of the tag, inline, where std::variant calls through a table of functions.
class AUTOMATION_API Variant {
public:
  using Array = std::vector<Variant>;

  // Empty, its reference pointer null: g++ loads that pointer in deref ahead of the test of the
  // type (in sanitizer builds) and would warn of a value that is never used.
  Variant() noexcept : ref_(nullptr) {}
  Variant(const Variant& other) : type_(other.type_) { constructFrom(other); }
  // Like std::variant, a move leaves `other` of its type, holding a moved-from value.
  Variant(Variant&& other) noexcept : type_(other.type_) { constructFrom(std::move(other)); }
  Variant& operator=(const Variant& other) {
    if (type_ == other.type_ || type_ == VarType::Array || other.type_ == VarType::String ||
        other.type_ == VarType::Array) {
      assignCopy(other);
    } else {
      // A copy that cannot fail, of a value that this one cannot hold: straight in.
      destroy();
      type_ = other.type_;
      constructFrom(other);
    }
    return *this;
  }
  Variant& operator=(Variant&& other) noexcept {
    if (type_ == VarType::Array) {
      assignOutOfArray(std::move(other));
    } else if (this != &other) {
      destroy();
      type_ = other.type_;
      constructFrom(std::move(other));
    }
    return *this;
  }
  ~Variant() { destroy(); }

  Variant(bool v) noexcept : bool_(v), type_(VarType::Bool) {}
  Variant(std::int16_t v) noexcept : i2_(v), type_(VarType::I2) {}
  Variant(std::int32_t v) noexcept : i4_(v), type_(VarType::I4) {}
  Variant(float v) noexcept : r4_(v), type_(VarType::R4) {}
  Variant(double v) noexcept : r8_(v), type_(VarType::R8) {}
  Variant(std::string v) noexcept : string_(std::move(v)), type_(VarType::String) {}
  Variant(std::string_view v) : string_(v), type_(VarType::String) {}
  Variant(const char* v) : string_(v), type_(VarType::String) {}
  Variant(Ref<Unknown> v) noexcept : object_(std::move(v)), type_(VarType::Object) {}
  Variant(Array v) noexcept : array_(std::move(v)), type_(VarType::Array) {}
  Variant(Missing) noexcept : ref_(nullptr), type_(VarType::Missing) {}
  template <class I>
  requires std::is_base_of_v<Unknown, I> Variant(const Ref<I>& v)
  noexcept : object_(v.template query<Unknown>()), type_(VarType::Object) {}

  // An argument passed by reference: the callee reads and writes `target` itself.
  static Variant byRef(Variant& target) noexcept {
    Variant v;
    v.ref_ = &target.deref();
    v.type_ = VarType::Variant;
    return v;
  }

  bool isRef() const noexcept { return type_ == VarType::Variant; }
  // The variant a reference argument points to, or this one.
  Variant& deref() noexcept { return isRef() ? *ref_ : *this; }
  const Variant& deref() const noexcept { return isRef() ? *ref_ : *this; }

  VarType type() const noexcept { return deref().type_; }  // of the referenced value for a reference
  bool isEmpty() const noexcept { return type() == VarType::Empty; }
  bool isMissing() const noexcept { return type() == VarType::Missing; }

  // Exact accessors: null when the value (through a reference) is of another type.
  const bool* ifBool() const noexcept { return is(VarType::Bool) ? &deref().bool_ : nullptr; }
  const std::string* ifString() const noexcept { return is(VarType::String) ? &deref().string_ : nullptr; }
  const Array* ifArray() const noexcept { return is(VarType::Array) ? &deref().array_ : nullptr; }
  const Ref<Unknown>* ifObject() const noexcept { return is(VarType::Object) ? &deref().object_ : nullptr; }

  // Any of the four number types, widened to a double; nullopt for anything else.
  std::optional<double> number() const noexcept {
    const Variant& v = deref();
    switch (v.type_) {
      case VarType::I2: return v.i2_;
      case VarType::I4: return v.i4_;
      case VarType::R4: return v.r4_;
      case VarType::R8: return v.r8_;
      default: return std::nullopt;
    }
  }

  // The strings of error messages and test output: the type and, for scalars, the value.
  std::string debugText() const;

  friend AUTOMATION_API bool operator==(const Variant& a, const Variant& b) noexcept;

private:
  bool is(VarType type) const noexcept { return deref().type_ == type; }

  // Constructs the member of `type_`, which this variant does not hold yet, from `other`'s. The
  // objects first, then the strings: the values that calls hand out most. What an array needs is
  // out of line (its elements are variants), which keeps the rest small enough to be inlined.
  template <class Other>
  void constructFrom(Other&& other) {
    if (type_ == VarType::Object) {
      std::construct_at(&object_, std::forward<Other>(other).object_);
    } else if (type_ == VarType::String) {
      std::construct_at(&string_, std::forward<Other>(other).string_);
    } else if (type_ == VarType::Array) {
      constructArray(std::forward<Other>(other).array_);
    } else {
      copyScalar(other);
    }
  }
  void copyScalar(const Variant& other) noexcept {
    switch (type_) {
      case VarType::Bool: bool_ = other.bool_; break;
      case VarType::I2: i2_ = other.i2_; break;
      case VarType::I4: i4_ = other.i4_; break;
      case VarType::R4: r4_ = other.r4_; break;
      case VarType::R8: r8_ = other.r8_; break;
      case VarType::Variant: ref_ = other.ref_; break;
      default: break;  // Empty and Missing hold nothing
    }
  }
  void constructArray(const Array& other);
  void constructArray(Array&& other) noexcept;
  // The copies over an array, of a string or an array, or over a value of the same type (where a
  // string keeps its room).
  void assignCopy(const Variant& other);
  // `other` may lie within this array: it is taken out before the array goes.
  void assignOutOfArray(Variant&& other) noexcept;
  void destroy() noexcept {
    if (type_ == VarType::String) {
      std::destroy_at(&string_);
    } else if (type_ == VarType::Object) {
      std::destroy_at(&object_);
    } else if (type_ == VarType::Array) {
      destroyArray();
    }
  }
  void destroyArray() noexcept;

  union {
    bool bool_;
    std::int16_t i2_;
    std::int32_t i4_;
    float r4_;
    double r8_;
    std::string string_;
    Ref<Unknown> object_;
    Array array_;
    Variant* ref_;
  };
  VarType type_ = VarType::Empty;
};

}  // namespace automation
