/*
 * Checks a dispatch call against an interface's description before the member runs, and reads
 * arguments as C++ types. prepareCall finds the member and brings the arguments into the shape of
 * its parameter list, reporting a fault as a Status. The CallArgs readers throw instead, so their
 * caller has to turn an Error into a Status.
 */
#include "automation/dispatch_object.h"

#include <charconv>

namespace automation {

// On success `laidOut` holds exactly one value per parameter, in parameter order. With three
// parameters and one argument it holds that argument, then a default or Missing for each of the
// other two, provided both are optional. On failure it may be partly filled, so use it only after
// a good Status.
Status prepareCall(const InterfaceInfo& info, DispId id, InvokeKind kind, std::span<Variant> args,
                   const MemberInfo*& member, std::vector<Variant>& laidOut) {
  member = info.find(id, kind);
  if (!member) {
    // Tells an unknown identifier from a known one called with the wrong kind, since find() fails
    // for both.
    if (!info.hasId(id))
      return Status(code::memberNotFound, Failure::noMemberWithId, {.name = info.name, .number = id});
    return Status(code::wrongInvokeKind, Failure::memberCalledWrongWay, {.name = info.name, .number = id});
  }
  const auto where = [&] {
    return FailureParameters{
        .name = info.name, .member = member->name, .invokeKind = static_cast<std::uint8_t>(member->kind)};
  };
  const auto& params = member->params;
  if (args.size() > params.size()) {
    FailureParameters p = where();
    p.number = static_cast<std::int64_t>(params.size());
    p.count = static_cast<std::int64_t>(args.size());
    return Status(code::badArgumentCount, Failure::tooManyArguments, std::move(p));
  }
  laidOut.clear();
  laidOut.reserve(params.size());
  for (std::size_t i = 0; i < params.size(); ++i) {
    const bool omitted = i >= args.size() || args[i].isMissing();
    if (!omitted) {
      // A reference reaches the callee only where the parameter is by reference; elsewhere the
      // callee works on a copy, whatever the caller passed.
      laidOut.push_back(params[i].byRef ? args[i] : Variant(args[i].deref()));
      continue;
    }
    if (!params[i].optional) {
      FailureParameters p = where();
      p.argument = params[i].name;
      return Status(code::badArgumentCount, Failure::argumentNotOptional, std::move(p));
    }
    laidOut.push_back(params[i].defaultValue ? *params[i].defaultValue : Variant(Missing{}));
  }
  return {};
}

Status lookUpName(const InterfaceInfo& info, std::string_view name, DispId& id) noexcept {
  return guarded([&] {
    const MemberInfo* m = info.findByName(name);
    if (!m) throw Error(code::unknownName, Failure::noMemberNamed, {.name = info.name, .member = std::string(name)});
    id = m->id;
  });
}

Status wrongThreadStatus(std::string_view interfaceName) {
  return Status(code::wrongThread, Failure::wrongThread, {.name = std::string(interfaceName)});
}

// Does not return, which is why the readers below can end without a return value. The index is not
// checked here or in the readers; it must be below both the argument and the parameter count.
void CallArgs::mismatch(std::size_t i, std::string_view expected) const {
  throw Error(code::typeMismatch, Failure::argumentTypeMismatch,
              {.member = member_.name,
               .argument = member_.params[i].name,
               .expected = std::string(expected),
               .given = std::string(typeName(args_[i].type()))});
}

const std::string& CallArgs::text(std::size_t i) {
  if (const auto* s = args_[i].ifString()) return *s;
  mismatch(i, "String");
}

double CallArgs::number(std::size_t i) {
  if (const auto n = args_[i].number()) return *n;
  mismatch(i, "a number");
}

bool CallArgs::boolean(std::size_t i) {
  if (const auto* b = args_[i].ifBool()) return *b;
  mismatch(i, "Boolean");
}

Ref<Unknown> CallArgs::object(std::size_t i) {
  if (const auto* o = args_[i].ifObject()) return *o;
  mismatch(i, "Object");
}

}  // namespace automation
