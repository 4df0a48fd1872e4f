// The run of TabulerModule as a template over the line source and keyword list types, so that
// it is compiled for the types a caller has: over final classes their reads are inlined, over
// the interfaces it is the same run through virtual calls. Not for direct use: see
// tabuler_module.h.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "line_blanks/line_blanks.h"
#include "tamrin/failure.h"
#include "tamrin/keyword_list.h"
#include "tamrin/line_source.h"
#include "tamrin/prompt.h"

namespace tamrin::detail {

// The message shown for a failure at line `line`: its title and its text.
void describeFailure(const Failure& failure, std::int32_t line, std::string& title, std::string& text);
// A level pushed beyond 32 bits (by a list's item data) fails as the platform's arithmetic does.
[[noreturn]] void levelOverflow();
// The blanks put before every line of a selection that starts at `startColumn`.
std::string_view basePrefix(std::int32_t startColumn) noexcept;

inline constexpr std::string_view kSingleLineThen = " Then ";

using line_blanks::trimBlanks;
using line_blanks::trimIndentation;

// Rows are a few letters long and most differ from the line at the first: a plain loop does
// better than a call to the library's comparison, which would take a good part of a run.
inline bool samePrefix(std::string_view a, std::string_view b, std::size_t n) noexcept {
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Whether the text followed by one blank begins with the row, so that "Next " matches "Next"
// and "Next i" but not "NextItem".
inline bool beginsWithRow(std::string_view text, std::string_view row) noexcept {
  if (row.size() <= text.size()) return samePrefix(text, row, row.size());
  return row.size() == text.size() + 1 && row.back() == ' ' && samePrefix(text, row, text.size());
}

// The position of the first " Then ". Looking for its rarer letters first is much faster than
// stopping at every blank of the line.
inline std::size_t findThen(std::string_view text) noexcept {
  const std::string_view word = kSingleLineThen.substr(1);
  for (std::size_t at = text.find(word, 1); at != std::string_view::npos; at = text.find(word, at + 1)) {
    if (text[at - 1] == ' ') return at - 1;
  }
  return std::string_view::npos;
}

// The user answered No: the run ends where it is, without the beep.
struct Stopped {};

template <class Code, class List>
class Run {
public:
  Run(Code& code, List& closers, List& openers, Prompt& prompt)
      : code_(code), closers_(closers), openers_(openers), prompt_(prompt) {}

  void operator()() {
    bool active = false;
    if (!guarded([&] { active = code_.hasActiveCodePane(); }) || !active) return;

    Selection selection;
    guarded([&] { selection = code_.selection(); });

    const bool selectionMode = selection.startLine != selection.endLine;
    std::int64_t first = 1;
    std::int32_t last = 0;
    if (selectionMode) {
      first = selection.startLine;
      last = selection.endLine;
    } else {
      guarded([&] { last = code_.countOfLines(); });
    }
    const std::string_view prefix = selectionMode ? basePrefix(selection.startColumn) : "";

    std::string read;
    std::string written;
    for (std::int64_t i = first; i <= last; ++i) {
      line_ = static_cast<std::int32_t>(i);
      // A line that could not be read keeps its text: nothing is known to write into it.
      if (!guarded([&] { read = code_.line(line_); })) continue;
      const std::string_view text = trimIndentation(read);

      passThrough(closers_, text, -1);
      if (level_ < 0) level_ = 0;

      written.assign(prefix);
      written.append(static_cast<std::size_t>(level_), '\t');
      written.append(text);
      guarded([&] { code_.replaceLine(line_, written); });

      passThrough(openers_, text, +1);
      guarded([&] { correctSingleLineIf(text); });
      if (level_ < 0) level_ = 0;
    }
    prompt_.beep();
  }

private:
  // Runs one step; a failure is shown, and the step counts as done without effect when the user
  // goes on.
  template <class Step>
  bool guarded(Step&& step) {
    try {
      step();
      return true;
    } catch (const Failure& failure) {
      report(failure);
      return false;
    }
  }

  void report(const Failure& failure) {
    std::string title;
    std::string text;
    describeFailure(failure, line_, title, text);
    if (prompt_.ask(title, text, kYesNoErrorStyle) == Answer::No) throw Stopped{};
  }

  // Every row that the text begins with moves the level by its item data plus one, in `sign`'s
  // direction. The rows are read afresh each time: the list may change between two lines.
  void passThrough(List& list, std::string_view text, int sign) {
    std::int32_t rows = 0;
    if (!guarded([&] { rows = list.listCount(); })) return;
    for (std::int32_t row = 0; row < rows; ++row) {
      guarded([&] {
        if (beginsWithRow(text, list.list(row))) {
          moveLevel(sign * (static_cast<std::int64_t>(list.itemData(row)) + 1));
        }
      });
    }
  }

  void moveLevel(std::int64_t by) {
    const std::int64_t moved = level_ + by;
    if (moved < std::numeric_limits<std::int32_t>::min() || moved > std::numeric_limits<std::int32_t>::max()) {
      levelOverflow();
    }
    level_ = static_cast<std::int32_t>(moved);
  }

  // "If a Then b = 1" opened nothing that a later line will close, so its opener is taken back,
  // unless what follows " Then " is only a comment.
  void correctSingleLineIf(std::string_view text) {
    const std::size_t then = findThen(text);
    if (then == std::string_view::npos) return;
    const std::size_t apostrophe = text.find('\'');
    if (apostrophe == std::string_view::npos) {
      moveLevel(-1);
    } else if (apostrophe > then) {
      const std::size_t statement = then + kSingleLineThen.size();
      if (!trimBlanks(text.substr(statement, apostrophe - statement)).empty()) moveLevel(-1);
    }
  }

  Code& code_;
  List& closers_;
  List& openers_;
  Prompt& prompt_;
  std::int32_t level_ = 0;
  std::int32_t line_ = 0;
};

template <class Code, class List>
void runTabulerModule(Code& code, List& closers, List& openers, Prompt& prompt) {
  try {
    Run<Code, List>(code, closers, openers, prompt)();
  } catch (const Stopped&) {
  }
}

}  // namespace tamrin::detail
