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

Variant::Variant(const Variant& other) = default;
Variant::Variant(Variant&& other) noexcept = default;
Variant& Variant::operator=(const Variant& other) = default;
Variant& Variant::operator=(Variant&& other) noexcept = default;
Variant::~Variant() = default;

Variant Variant::byRef(Variant& target) noexcept {
  Variant v;
  v.value_ = &target.deref();
  return v;
}

VarType Variant::type() const noexcept {
  // The alternatives are in the order of VarType up to Missing.
  const std::size_t index = deref().value_.index();
  return static_cast<VarType>(index);
}

std::optional<double> Variant::number() const noexcept {
  const auto& v = deref().value_;
  if (auto p = std::get_if<std::int16_t>(&v)) return *p;
  if (auto p = std::get_if<std::int32_t>(&v)) return *p;
  if (auto p = std::get_if<float>(&v)) return *p;
  if (auto p = std::get_if<double>(&v)) return *p;
  return std::nullopt;
}

std::string Variant::debugText() const {
  std::string text(typeName(type()));
  if (const auto n = number()) {
    char buffer[32];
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
    for (std::size_t i = 0; i < a->size(); ++i) text += (i ? ", " : "") + (*a)[i].debugText();
    text += ')';
  }
  return text;
}

bool operator==(const Variant& a, const Variant& b) noexcept {
  const auto& x = a.deref().value_;
  const auto& y = b.deref().value_;
  if (x.index() != y.index()) return false;
  if (auto p = std::get_if<Ref<Unknown>>(&x)) return p->sameObject(*std::get_if<Ref<Unknown>>(&y));
  return std::visit(
      [&](const auto& left) {
        using T = std::decay_t<decltype(left)>;
        if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, Missing>) {
          return true;
        } else if constexpr (std::is_same_v<T, Ref<Unknown>> || std::is_same_v<T, Variant*>) {
          return false;  // handled above, or impossible after deref
        } else {
          return left == *std::get_if<T>(&y);
        }
      },
      x);
}

}  // namespace automation
