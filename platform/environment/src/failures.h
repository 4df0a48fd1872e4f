// How the model's objects fail: an automation::Error with the number and description of one of
// vbide's failures, and the readers of arguments that fail with typeMismatch.
#pragma once

#include <cstdint>
#include <string>

#include "arguments.h"
#include "automation/status.h"
#include "environment/vbide.h"

namespace environment::model {

[[noreturn]] void fail(const vbide::ModelFailure& failure);
automation::Status statusOf(const vbide::ModelFailure& failure);
// The failure reported under the add-in's programmatic identifier, which its description puts
// in front, as the environment's add-in operations answer.
automation::Status addInStatus(std::string_view progId, const automation::Status& failure);

// A 16- or 32-bit integer; any other type is a mismatch.
std::int32_t integerArg(const Arguments& args, std::size_t i);
bool booleanArg(const Arguments& args, std::size_t i);
const std::string& textArg(const Arguments& args, std::size_t i);
// An object or Nothing (a null Ref).
automation::Ref<automation::Unknown> objectArg(const Arguments& args, std::size_t i);

}  // namespace environment::model
