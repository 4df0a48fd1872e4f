// The interactive mode: a prompt with line editing and history (libedit) until end of input.
// At a terminal, Ctrl-C while a line is typed gives that line up and opens a fresh prompt, the
// variables kept; during an evaluation it ends the command as it ends any other.
#pragma once

#include "evaluation_session.h"
#include "output_stream.h"
#include "standard_input.h"

namespace korvel::cli {

// Answers each line on `session`; `out` is the stream the editor shows itself on. Throws
// StreamError when standard input cannot be read or an answer cannot be written.
void runRepl(EvaluationSession& session, StandardInput& in, OutputStream& out);

}  // namespace korvel::cli
