// Run-time descriptions of what a server library provides: its type library (identifier,
// version), its classes and its interfaces with their members in interface order. Servers
// write them as constant data, with the typed builders at the end; the dispatch helpers and
// clients read them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/export.h"
#include "automation/guid.h"
#include "automation/variant.h"

namespace automation {

using DispId = std::int32_t;

// The identifier of the dispatch interface (Dispatch::iid), which described interfaces derive from.
inline constexpr Guid dispatchIid = guid("{6A1C0E10-4F2B-4C1D-9A3E-0B7F2D5C8E02}");

namespace dispid {
inline constexpr DispId value = 0;     // the default member
inline constexpr DispId newEnum = -4;  // the enumerator of a collection
}  // namespace dispid

// Bit flags: a late-bound client that cannot tell a method from a property get asks for both.
enum class InvokeKind : std::uint8_t { Method = 1, PropertyGet = 2, PropertyPut = 4, PropertyPutRef = 8 };
constexpr InvokeKind operator|(InvokeKind a, InvokeKind b) noexcept {
  return static_cast<InvokeKind>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool includes(InvokeKind flags, InvokeKind kind) noexcept {
  return (static_cast<std::uint8_t>(flags) & static_cast<std::uint8_t>(kind)) != 0;
}

struct ParamInfo {
  std::string name;
  VarType type = VarType::Variant;
  bool byRef = false;
  bool optional = false;
  std::optional<Variant> defaultValue;  // only for an optional parameter
};

inline ParamInfo param(std::string name, VarType type, bool byRef = false) {
  return ParamInfo{std::move(name), type, byRef, false, std::nullopt};
}
inline ParamInfo optionalParam(std::string name, VarType type, bool byRef, std::optional<Variant> defaultValue) {
  return ParamInfo{std::move(name), type, byRef, true, std::move(defaultValue)};
}

// A property with a get and a put is two members with one name and one dispatch identifier.
// The value of a put is its last parameter.
struct MemberInfo {
  std::string name;
  DispId id = 0;
  InvokeKind kind = InvokeKind::Method;
  std::vector<ParamInfo> params;
  VarType result = VarType::Empty;
  bool hidden = false;
};

struct InterfaceInfo {
  std::string name;
  Guid iid;
  bool dual = true;          // false: reachable through dispatch only
  std::optional<Guid> base;  // the interface it derives from; the dispatch interface for most
  std::vector<MemberInfo> members;

  // Name lookup ignores letter case, as late-bound clients expect; nullptr when absent.
  AUTOMATION_API const MemberInfo* findByName(std::string_view name) const noexcept;
  // The member with that identifier whose kind is among `kinds` (a method before a get).
  AUTOMATION_API const MemberInfo* find(DispId id, InvokeKind kinds) const noexcept;
  AUTOMATION_API bool hasId(DispId id) const noexcept;
};

struct ClassInfo {
  std::string name;
  Guid clsid;
  std::string progId;
  bool creatable = true;
  bool appObject = false;  // has a predeclared instance that serves unqualified calls
  Guid defaultInterface;
  std::optional<Guid> defaultEvents;
};

struct TypeLibraryInfo {
  std::string name;
  Guid libid;
  std::uint16_t major = 1;
  std::uint16_t minor = 0;
  std::vector<InterfaceInfo> interfaces;
  std::vector<ClassInfo> classes;

  AUTOMATION_API const InterfaceInfo* findInterface(const Guid& iid) const noexcept;
  AUTOMATION_API const ClassInfo* findClass(const Guid& clsid) const noexcept;
};

// Letter case ignored for ASCII letters, which is all that member and class names hold.
AUTOMATION_API bool equalNames(std::string_view a, std::string_view b) noexcept;

// The members and interfaces of a description, one builder for each kind, so that a type library
// reads as a list: get("Count", id, VarType::I4), put("Caption", id, VarType::String).
namespace builders {

inline MemberInfo get(std::string name, DispId id, VarType result, std::vector<ParamInfo> params = {}) {
  return MemberInfo{std::move(name), id, InvokeKind::PropertyGet, std::move(params), result, false};
}
// A put whose value is named `value`, or after the property.
inline MemberInfo put(std::string name, DispId id, ParamInfo value) {
  return MemberInfo{std::move(name), id, InvokeKind::PropertyPut, {std::move(value)}, VarType::Empty, false};
}
inline MemberInfo put(std::string name, DispId id, VarType value) {
  ParamInfo valueParam = param(name, value);
  return put(std::move(name), id, std::move(valueParam));
}
// A put by reference (Set in the client's language), its value named `value`, or after the
// property.
inline MemberInfo putRef(std::string name, DispId id, ParamInfo value) {
  return MemberInfo{std::move(name), id, InvokeKind::PropertyPutRef, {std::move(value)}, VarType::Empty, false};
}
inline MemberInfo putRef(std::string name, DispId id, VarType value) {
  ParamInfo valueParam = param(name, value);
  return putRef(std::move(name), id, std::move(valueParam));
}
inline MemberInfo method(std::string name, DispId id, std::vector<ParamInfo> params = {},
                         VarType result = VarType::Empty) {
  return MemberInfo{std::move(name), id, InvokeKind::Method, std::move(params), result, false};
}
// A member that browsers of the library do not show.
inline MemberInfo hidden(MemberInfo member) {
  member.hidden = true;
  return member;
}
// An optional parameter without a default value: the callee sees it missing.
inline ParamInfo omissible(std::string name, VarType type) {
  return optionalParam(std::move(name), type, false, std::nullopt);
}

// An interface reached through its virtual table or by dispatch.
inline InterfaceInfo dual(std::string name, const Guid& iid, std::vector<MemberInfo> members) {
  return InterfaceInfo{std::move(name), iid, true, dispatchIid, std::move(members)};
}
// An interface reached by dispatch only, as event interfaces are.
inline InterfaceInfo dispatchOnly(std::string name, const Guid& iid, std::vector<MemberInfo> members) {
  return InterfaceInfo{std::move(name), iid, false, dispatchIid, std::move(members)};
}

}  // namespace builders

}  // namespace automation
