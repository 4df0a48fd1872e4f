// A line source over a plain list of lines, for the command and for tests. By default a code
// window is active and the caret sits at line 1, which asks for a whole-module run. Like the
// environment's memory, the lines' room is bounded: a replacement that would take their total
// length beyond `capacity` bytes fails.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "tamrin/line_source.h"

namespace tamrin {

class MemoryLineSource final : public LineSource {
public:
  explicit MemoryLineSource(std::vector<std::string> lines, Selection selection = {1, 1, 1},
                            std::size_t capacity = std::numeric_limits<std::size_t>::max());

  // Takes the code window away, as when no code window has the focus.
  void closeCodePane() { active_ = false; }
  const std::vector<std::string>& lines() const { return lines_; }
  std::vector<std::string> takeLines() {
    size_ = 0;
    return std::move(lines_);
  }

  bool hasActiveCodePane() override { return active_; }
  Selection selection() override { return selection_; }
  std::int32_t countOfLines() override;
  std::string_view line(std::int32_t i) override;
  void replaceLine(std::int32_t i, std::string_view text) override;

private:
  std::string& at(std::int32_t i);

  std::vector<std::string> lines_;
  Selection selection_;
  std::size_t capacity_;
  std::size_t size_ = 0;
  bool active_ = true;
};

}  // namespace tamrin
