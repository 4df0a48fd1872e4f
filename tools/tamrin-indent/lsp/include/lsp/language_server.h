// tamrin-indent's language server: the Language Server Protocol over a pair of streams, so that an
// editor's language client re-indents Visual Basic module files as the command does.
#pragma once

#include <iosfwd>

namespace tamrin::lsp {

// Serves until the client's `exit`: 0 after `shutdown`, 1 without it, and 1 when the input ends
// before `exit` or its framing breaks (said on `err`). `out` carries protocol messages only.
int runLanguageServer(std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace tamrin::lsp
