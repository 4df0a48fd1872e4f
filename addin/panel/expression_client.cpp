#include "expression_client.h"

#include <span>
#include <string>

#include "automation/client.h"

namespace ardemix {

using automation::DispId;
using automation::Error;
using automation::Status;
using automation::Variant;

namespace {
// A missing or non-string argument reads as empty text; the static gives the returned reference
// something lasting to refer to.
const std::string& textOf(std::span<Variant> args, std::size_t i) {
  static const std::string none;
  const std::string* text = i < args.size() ? args[i].ifString() : nullptr;
  return text ? *text : none;
}
}  // namespace

void ExpressionClient::create() {
  if (object_) return;
  automation::Ref<automation::Dispatch> object;
  automation::check(automation::createObject(kExpressionProgId, object));
  automation::DispIdCache ids;
  DispId unused = 0;
  automation::check(ids.find(*object, "Expression", unused));
  automation::check(ids.find(*object, "Evaluer", unused));

  const automation::InterfaceInfo* events = automation::defaultEventInterface(object);
  const automation::MemberInfo* evalError = events ? events->findByName("EvalError") : nullptr;
  if (!evalError)
    throw Error(automation::code::noConnection, std::string(kExpressionProgId) + " describes no EvalError event");
  // The panel reacts to no report; it only keeps them for its mark.
  const auto record = [this, id = evalError->id](DispId called, std::span<Variant> args) {
    if (called == id) reports_.add(textOf(args, 0), textOf(args, 1));
    return Status();
  };
  automation::EventConnection connection;
  automation::check(
      automation::connectEvents(object, events->iid, automation::makeEventSink(events, record), connection));

  object_ = std::move(object);
  ids_ = std::move(ids);
  connection_ = std::move(connection);
}

double ExpressionClient::evaluate(std::string_view text) {
  create();
  reports_.clear();
  DispId expression = 0;
  DispId evaluer = 0;
  automation::check(ids_.find(*object_, "Expression", expression));
  automation::check(ids_.find(*object_, "Evaluer", evaluer));
  Variant value(text);
  Variant nothing;
  automation::check(object_->invoke(expression, automation::InvokeKind::PropertyPut, {&value, 1}, nothing));
  Variant result;
  automation::check(object_->invoke(evaluer, automation::InvokeKind::Method, {}, result));
  const auto number = result.number();
  if (!number)
    throw Error(automation::code::typeMismatch,
                "Evaluer answered " + std::string(automation::typeName(result.type())) + " instead of a number");
  return *number;
}

}  // namespace ardemix
