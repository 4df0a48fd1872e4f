/*
 * Keeps the refusals and the call log by which a test steers and watches the model. Both sides
 * name an operation through the same function, so what a test asks to refuse matches what an
 * object reports. A call is logged first, then counted against its refusal, and fails if that
 * refusal picks it.
 */
#include "test_hooks.h"

#include <cstdint>
#include <stdexcept>

#include "environment/vbide_interfaces.h"
#include "failures.h"

namespace environment::model {

using automation::InvokeKind;

namespace {

bool isPut(InvokeKind kind) { return kind == InvokeKind::PropertyPut || kind == InvokeKind::PropertyPutRef; }

std::string operationName(std::string_view interfaceName, const automation::MemberInfo& member) {
  std::string name(interfaceName);
  name += '.';
  name += member.name;
  // A put and a put by reference share one name: "AddIn.Object=" covers both, with one count
  // between them.
  if (isPut(member.kind)) name += '=';
  return name;
}

// Whether VBIDE has the operation, so that a misspelt refusal is caught where it is made.
bool exists(std::string_view operation) {
  for (const automation::InterfaceInfo& info : vbide::typeLibrary().interfaces)
    for (const automation::MemberInfo& member : info.members)
      if (operationName(info.name, member) == operation) return true;
  return false;
}

}  // namespace

void TestHooks::refuse(std::string operation, Refusal when) {
  if (!exists(operation))
    throw std::invalid_argument("no operation of VBIDE is named '" + operation +
                                R"(' ("Interface.Member", "Interface.Member=" for a put))");
  if (when.calls != Refusal::Calls::Every && when.n == 0)
    throw std::invalid_argument("refusal of '" + operation + "': calls are counted from 1");
  // Refusing the same operation again replaces the earlier refusal and starts its count from zero.
  refusals_.insert_or_assign(std::move(operation), Counted{when, 0});
}

void TestHooks::allow(std::string_view operation) {
  if (const auto it = refusals_.find(operation); it != refusals_.end()) refusals_.erase(it);
}

void TestHooks::called(std::string_view interfaceName, const automation::MemberInfo& member, const Arguments& args) {
  const std::string operation = operationName(interfaceName, member);
  if (logging_) {
    LoggedCall entry{operation, {}};
    // Arguments are read by the member's declared parameters, so args must hold at least that
    // many.
    for (std::size_t i = 0; i < member.params.size(); ++i) entry.arguments.push_back(args[i].debugText());
    log_.push_back(std::move(entry));
  }
  const auto it = refusals_.find(operation);
  if (it == refusals_.end()) return;
  std::uint32_t& calls = it->second.calls;
  if (calls < UINT32_MAX) ++calls;  // an Only refusal must not come round again
  const std::uint32_t call = calls;
  // With n = 3, Only refuses the third call alone, FromOn the third and all later ones; Every
  // ignores n.
  const Refusal& when = it->second.when;
  const bool refused = when.calls == Refusal::Calls::Every || (when.calls == Refusal::Calls::Only && call == when.n) ||
                       (when.calls == Refusal::Calls::FromOn && call >= when.n);
  if (refused) fail(vbide::failure::refused);
}

void TestHooks::released(std::string_view interfaceName) {
  if (logging_) log_.push_back(LoggedCall{"release " + std::string(interfaceName), {}});
}

}  // namespace environment::model
