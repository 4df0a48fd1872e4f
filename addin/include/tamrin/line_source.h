// The code that a re-indentation walks: the active code window of the environment, or a plain
// list of lines. Every operation may throw Failure; lines are numbered from 1.
#pragma once

#include <cstdint>
#include <string_view>

namespace tamrin {

// The selection of a code window; a caret gives startLine == endLine. The end column is never
// needed, so it is not carried.
struct Selection {
  std::int32_t startLine = 0;
  std::int32_t startColumn = 0;
  std::int32_t endLine = 0;
};

class LineSource {
public:
  virtual ~LineSource() = default;

  // Whether a code window has the focus; every other operation is asked of that window.
  virtual bool hasActiveCodePane() = 0;
  virtual Selection selection() = 0;
  virtual std::int32_t countOfLines() = 0;
  // The text of line i, without its line end; the view stays valid until the next call on this
  // source.
  virtual std::string_view line(std::int32_t i) = 0;
  virtual void replaceLine(std::int32_t i, std::string_view text) = 0;
};

}  // namespace tamrin
