/*
 * Checks a dispatch call against the interface's description and gives typed access to its
 * arguments. prepareCall selects the member and builds one variant per declared parameter, so that
 * an argument's index is also its parameter's index; the CallArgs accessors rely on that same
 * pairing when they name a parameter in an error. prepareCall reports a bad call through its
 * Status, whereas the accessors throw Error, which has to be caught before it leaves an entry
 * point.
 */
#include "automation/dispatch_object.h"

#include <charconv>

namespace automation {

// The cast shows a negative identifier as its 32-bit pattern: -4 gives 0xfffffffc. At most eight
// digits are written, so the buffer suffices.
static std::string hexId(DispId id) {
  char buffer[16];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint32_t>(id), 16);
  return "0x" + std::string(buffer, r.ptr);
}

static std::string_view kindName(InvokeKind kind) noexcept {
  switch (kind) {
    case InvokeKind::Method: return "method";
    case InvokeKind::PropertyGet: return "property get";
    case InvokeKind::PropertyPut: return "property put";
    case InvokeKind::PropertyPutRef: return "property put by reference";
  }
  // Reached by a combination of flags, which matches no single case.
  return "call";
}

Status prepareCall(const InterfaceInfo& info, DispId id, InvokeKind kind, std::span<Variant> args,
                   const MemberInfo*& member, std::vector<Variant>& laidOut) {
  member = info.find(id, kind);
  if (!member) {
    // Separates an unknown identifier from a known one asked for as the wrong kind, such as a put
    // on a property that only has a get.
    if (!info.hasId(id))
      return Status(code::memberNotFound, "'" + info.name + "' has no member with dispatch identifier " + hexId(id));
    return Status(code::wrongInvokeKind, "member " + hexId(id) + " of '" + info.name + "' cannot be called that way");
  }
  const auto where = [&] {
    return "'" + member->name + "' (" + std::string(kindName(member->kind)) + ") of '" + info.name + "'";
  };
  const auto& params = member->params;
  if (args.size() > params.size())
    return Status(code::badArgumentCount, where() + " takes at most " + std::to_string(params.size()) + " arguments, " +
                                              std::to_string(args.size()) + " given");
  // From here on a failure can leave `laidOut` partly filled; it is complete only when the call
  // returns success.
  laidOut.clear();
  laidOut.reserve(params.size());
  for (std::size_t i = 0; i < params.size(); ++i) {
    // Omitted means past the end or explicitly Missing, also through a reference. For three
    // parameters and the arguments (5, Missing), the first is copied and the other two are filled
    // in below if optional.
    const bool omitted = i >= args.size() || args[i].isMissing();
    if (!omitted) {
      // A reference reaches the callee only where the parameter is by reference; elsewhere the
      // callee works on a copy, whatever the caller passed.
      laidOut.push_back(params[i].byRef ? args[i] : Variant(args[i].deref()));
      continue;
    }
    if (!params[i].optional)
      return Status(code::badArgumentCount, where() + ": argument '" + params[i].name + "' is not optional");
    // Without a default the callee receives Missing, so it can still tell that the argument was
    // left out.
    laidOut.push_back(params[i].defaultValue ? *params[i].defaultValue : Variant(Missing{}));
  }
  return {};
}

Status lookUpName(const InterfaceInfo& info, std::string_view name, DispId& id) noexcept {
  return guarded([&] {
    const MemberInfo* m = info.findByName(name);
    if (!m) throw Error(code::unknownName, "'" + info.name + "' has no member named '" + std::string(name) + "'");
    id = m->id;
  });
}

Status wrongThreadStatus(std::string_view interfaceName) {
  return Status(code::wrongThread, "an object of '" + std::string(interfaceName) +
                                       "' was called from a thread other than the one that created it");
}

// Always throws, which is why the accessors end with it and return nothing afterwards. The type
// reported is that of the referenced value for a reference.
void CallArgs::mismatch(std::size_t i, std::string_view expected) const {
  throw Error(code::typeMismatch, "argument '" + member_.params[i].name + "' of '" + member_.name +
                                      "': " + std::string(expected) + " expected, " +
                                      std::string(typeName(args_[i].type())) + " given");
}

// No conversion takes place: a number is refused. The result refers to the string inside the
// argument, or inside the caller's variant for a reference, so it must not outlive it.
const std::string& CallArgs::text(std::size_t i) {
  if (const auto* s = args_[i].ifString()) return *s;
  mismatch(i, "String");
}

// An I2 of 7 comes back as 7.0, but a Boolean or the string "7" is a mismatch.
double CallArgs::number(std::size_t i) {
  if (const auto n = args_[i].number()) return *n;
  mismatch(i, "a number");
}

bool CallArgs::boolean(std::size_t i) {
  if (const auto* b = args_[i].ifBool()) return *b;
  mismatch(i, "Boolean");
}

// Returns a Ref with a reference of its own. It may be null, since only the type tag is tested.
Ref<Unknown> CallArgs::object(std::size_t i) {
  if (const auto* o = args_[i].ifObject()) return *o;
  mismatch(i, "Object");
}

}  // namespace automation
