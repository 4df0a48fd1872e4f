// The key text of a store argument: Item and Remove look keys up by text only, so a number
// given instead becomes its plain digits when it is whole, else its regional number text.
#pragma once

#include <string>

#include "automation/variant.h"

namespace zentrix::server {

// Throws automation::Error(typeMismatch) for an argument that is neither text nor number.
std::string keyText(const automation::Variant& argument);

}  // namespace zentrix::server
