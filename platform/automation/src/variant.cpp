/*
 * Implements the parts of a tagged value that deal with its array member, along with copy
 * assignment, debug text and equality. The type tag tells which member is alive, so assignment
 * either stays within that member or builds the new value completely before the old one goes. That
 * order also protects a value assigned from inside its own array.
 */
#include "automation/variant.h"

#include <charconv>

namespace automation {

std::string_view typeName(VarType type) noexcept {
  switch (type) {
    case VarType::Empty: return "Empty";
    case VarType::Bool: return "Boolean";
    case VarType::I2: return "Integer";
    case VarType::I4: return "Long";
    case VarType::R4: return "Single";
    case VarType::R8: return "Double";
    case VarType::String: return "String";
    case VarType::Object: return "Object";
    case VarType::Array: return "Array";
    case VarType::Missing: return "Missing";
    case VarType::Variant: return "Variant";
  }
  return "?";
}

void Variant::constructArray(const Array& other) { std::construct_at(&array_, other); }
void Variant::constructArray(Array&& other) noexcept { std::construct_at(&array_, std::move(other)); }

void Variant::assignCopy(const Variant& other) {
  if (type_ != other.type_) {
    // A copy first: a copy that fails leaves this one as it was.
    Variant copy(other);
    *this = std::move(copy);
  } else if (type_ == VarType::String) {
    string_ = other.string_;
  } else if (type_ == VarType::Object) {
    object_ = other.object_;
  } else if (type_ == VarType::Array) {
    // A copy first here too: `other` may be one of this array's elements.
    Array copy = other.array_;
    array_ = std::move(copy);
  } else {
    copyScalar(other);
  }
}

void Variant::assignOutOfArray(Variant&& other) noexcept {
  if (this == &other) return;
  // `other` may be an element of the array about to be destroyed, so its value is moved out first.
  // If this holds (5, 7) and is assigned its own second element, `taken` receives 7, the array
  // goes, and this becomes 7. Calling it while no array is alive here would destroy a member that
  // does not exist.
  Variant taken(std::move(other));
  destroyArray();
  type_ = taken.type_;
  constructFrom(std::move(taken));
}

void Variant::destroyArray() noexcept { std::destroy_at(&array_); }

std::string Variant::debugText() const {
  std::string text(typeName(type()));
  if (const auto n = number()) {
    char buffer[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same value.
    // Even a double needs at most 24 characters, so the buffer suffices and the error code is not
    // examined.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, *n);
    text += ' ';
    text.append(buffer, r.ptr);
  } else if (const auto* s = ifString()) {
    text += " \"" + *s + '"';
  } else if (const auto* b = ifBool()) {
    text += *b ? " True" : " False";
  } else if (const auto* o = ifObject()) {
    text += *o ? "" : " Nothing";
  } else if (const auto* a = ifArray()) {
    text += '(';
    // Elements describe themselves recursively: a Long 1 and a String a give Array(Long 1, String
    // "a").
    for (std::size_t i = 0; i < a->size(); ++i) text += (i ? ", " : "") + (*a)[i].debugText();
    text += ')';
  }
  return text;
}

bool operator==(const Variant& a, const Variant& b) noexcept {
  const Variant& x = a.deref();
  const Variant& y = b.deref();
  // Nothing is converted for the comparison, so an Integer 1 and a Long 1 are unequal.
  if (x.type_ != y.type_) return false;
  switch (x.type_) {
    case VarType::Empty:
    case VarType::Missing: return true;
    case VarType::Bool: return x.bool_ == y.bool_;
    case VarType::I2: return x.i2_ == y.i2_;
    case VarType::I4: return x.i4_ == y.i4_;
    case VarType::R4: return x.r4_ == y.r4_;
    case VarType::R8: return x.r8_ == y.r8_;
    case VarType::String: return x.string_ == y.string_;
    case VarType::Object: return x.object_.sameObject(y.object_);
    case VarType::Array: return x.array_ == y.array_;
    case VarType::Variant: break;  // impossible after deref
  }
  return false;
}

}  // namespace automation
