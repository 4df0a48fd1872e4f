// The interactive mode: a prompt with line editing and history (libedit) until end of input.
#pragma once

#include "session.h"

namespace korvel::cli {

void runRepl(Session& session);

}  // namespace korvel::cli
