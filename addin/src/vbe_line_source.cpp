/*
 * Turns each line operation into late-bound calls. activeCodePane, codePane and codeModule walk
 * from the root object to the module, each step going through call, which resolves the member's
 * name, invokes it and throws on a failed status. Results come back as Variants, which integerOf
 * and line convert or end in a type mismatch. hasActiveCodePane stops at the first step, so having
 * no active window answers false there but is an error for the other operations.
 */
#include "vbe_line_source.h"

#include <limits>
#include <optional>

#include "environment/vbide.h"
#include "tamrin/failure.h"

namespace ardemix {

using automation::Dispatch;
using automation::objectOf;
using automation::Ref;
using automation::Status;
using automation::Variant;

namespace {

// What the runtime answers for a call through an object variable that holds nothing.
constexpr std::int32_t kObjectNotSet = 91;

[[noreturn]] void fail(const Status& status) { throw tamrin::Failure(status.code(), status.description()); }

[[noreturn]] void typeMismatch() {
  const auto& mismatch = environment::vbide::failure::typeMismatch;
  throw tamrin::Failure(mismatch.number, std::string(mismatch.description));
}

std::int32_t integerOf(const Variant& value) {
  const std::optional<double> number = value.number();
  // The range is tested before the cast because converting a double beyond int32 is undefined: 3e9
  // ends in a type mismatch, while 2.9 is cut to 2.
  if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
      *number > std::numeric_limits<std::int32_t>::max())
    typeMismatch();
  return static_cast<std::int32_t>(*number);
}

}  // namespace

Variant VbeLineSource::call(const Ref<Dispatch>& object, std::string_view member, std::span<Variant> args) {
  automation::DispId id = 0;
  if (const Status s = ids_.find(*object, member, id); !s) fail(s);
  Variant result;
  const Status s =
      object->invoke(id, automation::InvokeKind::Method | automation::InvokeKind::PropertyGet, args, result);
  if (!s) fail(s);
  return result;
}

Ref<Dispatch> VbeLineSource::activeCodePane() {
  if (!vbe_) throw tamrin::Failure(kObjectNotSet, "Tamrin n'est pas connecté à l'environnement");
  return objectOf(call(vbe_, "ActiveCodePane"));
}

Ref<Dispatch> VbeLineSource::codePane() {
  Ref<Dispatch> pane = activeCodePane();
  if (!pane) throw tamrin::Failure(kObjectNotSet, "Aucune fenêtre de code n'est active");
  return pane;
}

Ref<Dispatch> VbeLineSource::codeModule() {
  Ref<Dispatch> module = objectOf(call(codePane(), "CodeModule"));
  if (!module) throw tamrin::Failure(kObjectNotSet, "La fenêtre de code active n'a pas de module");
  return module;
}

bool VbeLineSource::hasActiveCodePane() { return static_cast<bool>(activeCodePane()); }

tamrin::Selection VbeLineSource::selection() {
  // GetSelection answers through its arguments, so the four numbers must outlive the call that
  // writes to them. The fourth is passed but left out of the result.
  Variant numbers[4] = {std::int32_t{0}, std::int32_t{0}, std::int32_t{0}, std::int32_t{0}};
  Variant args[4] = {Variant::byRef(numbers[0]), Variant::byRef(numbers[1]), Variant::byRef(numbers[2]),
                     Variant::byRef(numbers[3])};
  call(codePane(), "GetSelection", args);
  return {integerOf(numbers[0]), integerOf(numbers[1]), integerOf(numbers[2])};
}

std::int32_t VbeLineSource::countOfLines() { return integerOf(call(codeModule(), "CountOfLines")); }

std::string_view VbeLineSource::line(std::int32_t i) {
  Variant args[2] = {i, std::int32_t{1}};
  const Variant text = call(codeModule(), "Lines", args);
  const std::string* read = text.ifString();
  if (!read) typeMismatch();
  // The text belongs to a local Variant, so it is copied into the member for the returned view to
  // stay valid, until the next call of line overwrites it.
  line_ = *read;
  return line_;
}

void VbeLineSource::replaceLine(std::int32_t i, std::string_view text) {
  Variant args[2] = {i, text};
  call(codeModule(), "ReplaceLine", args);
}

}  // namespace ardemix
