/*
 * Turns vbide's failures into exceptions or status values, and reads call arguments by their type,
 * throwing where the type does not fit. The readers do not convert, so a string of digits is no
 * integer.
 */
#include "failures.h"

namespace environment::model {

using automation::VarType;

void fail(const vbide::ModelFailure& failure) {
  throw automation::Error(failure.number, std::string(failure.description));
}

automation::Status statusOf(const vbide::ModelFailure& failure) {
  return automation::Status(failure.number, std::string(failure.description));
}

automation::Status addInStatus(std::string_view progId, const automation::Status& failure) {
  automation::FailureParameters parameters = failure.parameters();
  // Only this copy is changed; the code and the underlying failure carry over, and the caller's
  // status stays as it was.
  parameters.concerning = std::string(progId);
  return automation::Status(failure.code(), failure.failure(), std::move(parameters));
}

std::int32_t integerArg(const Arguments& args, std::size_t i) {
  const automation::Variant& v = args[i];
  const VarType type = v.type();
  if (type != VarType::I2 && type != VarType::I4) fail(vbide::failure::typeMismatch);
  // The type test above makes this dereference sound: an I2 or I4 holds a number, and one that
  // fits 32 bits.
  return static_cast<std::int32_t>(*v.number());
}

bool booleanArg(const Arguments& args, std::size_t i) {
  if (const bool* b = args[i].ifBool()) return *b;
  fail(vbide::failure::typeMismatch);
}

const std::string& textArg(const Arguments& args, std::size_t i) {
  if (const std::string* s = args[i].ifString()) return *s;
  fail(vbide::failure::typeMismatch);
}

automation::Ref<automation::Unknown> objectArg(const Arguments& args, std::size_t i) {
  if (const auto* o = args[i].ifObject()) return *o;
  fail(vbide::failure::typeMismatch);
}

}  // namespace environment::model
