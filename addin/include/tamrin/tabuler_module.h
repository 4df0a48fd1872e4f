// The re-indentation of a range of code lines by the two keyword tables: the whole module, or
// the lines of a selection that spans more than one line.
#pragma once

#include "tamrin/keyword_list.h"
#include "tamrin/line_source.h"
#include "tamrin/prompt.h"

namespace tamrin {

struct TabulerContext {
  LineSource& code;
  KeywordList& LSTremoveTAB;
  KeywordList& LSTaddTAB;
  Prompt& prompt;
};

// Rewrites every line of the range (changed or not) as the base prefix of the selection, one tab
// per level, then the line without its leading blanks and tabs and its trailing blanks. A failing
// operation is shown through the prompt, which decides whether the run goes on; the beep ends a
// run that reached its end. A failure of the prompt itself reaches the caller.
void TabulerModule(const TabulerContext& context);

}  // namespace tamrin
