// The re-indentation of a range of code lines by the two keyword tables: the whole module, or
// the lines of a selection that spans more than one line.
#pragma once

#include <concepts>

#include "tamrin/detail/tabuler_run.h"
#include "tamrin/keyword_list.h"
#include "tamrin/line_source.h"
#include "tamrin/prompt.h"

namespace tamrin {

// What a run works on. The run is compiled for the types the context is made from, so a caller
// that holds final classes (the in-memory parts, the environment's line source) gets their
// reads inlined, and one that holds the interfaces gets the same run through virtual calls.
class TabulerContext {
public:
  template <std::derived_from<LineSource> Code, std::derived_from<KeywordList> List>
  TabulerContext(Code& code, List& LSTremoveTAB, List& LSTaddTAB, Prompt& prompt) noexcept
      : code_(code), LSTremoveTAB_(LSTremoveTAB), LSTaddTAB_(LSTaddTAB), prompt_(prompt), run_(&runAs<Code, List>) {}

private:
  friend void TabulerModule(const TabulerContext& context);

  // The references are those given to the constructor, of exactly these types.
  template <class Code, class List>
  static void runAs(const TabulerContext& c) {
    detail::runTabulerModule(static_cast<Code&>(c.code_), static_cast<List&>(c.LSTremoveTAB_),
                             static_cast<List&>(c.LSTaddTAB_), c.prompt_);
  }

  LineSource& code_;
  KeywordList& LSTremoveTAB_;
  KeywordList& LSTaddTAB_;
  Prompt& prompt_;
  void (*run_)(const TabulerContext&);
};

// Rewrites every line of the range (changed or not) as the base prefix of the selection, one tab
// per level, then the line without its leading blanks and tabs and its trailing blanks. A failing
// operation is shown through the prompt, which decides whether the run goes on; the beep ends a
// run that reached its end. A failure of the prompt itself reaches the caller.
void TabulerModule(const TabulerContext& context);

}  // namespace tamrin
