// The line source of a module's code lines packed in one buffer, for a run over millions of
// lines: each line written takes the room of the lines read before it, in the same buffer, so
// that the run, which writes its lines in order, takes a few bytes a line beside their texts.
// A line that outgrows that room moves the lines written so far, and all the later ones, to a
// second buffer. Like MemoryLineSource, a code window is active and the lines' room is bounded
// by `capacity` bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "environment/packed_lines.h"
#include "tamrin/line_source.h"

namespace tamrin::cli {

class PackedLineSource final : public LineSource {
public:
  PackedLineSource(environment::PackedLines lines, Selection selection, std::size_t capacity);

  // Every line, those that were not replaced as they were read.
  environment::PackedLines takeLines();

  bool hasActiveCodePane() override { return true; }
  Selection selection() override { return selection_; }
  std::int32_t countOfLines() override;
  std::string_view line(std::int32_t i) override;
  // Lines are replaced in increasing order, each once at most; any other order throws
  // std::logic_error.
  void replaceLine(std::int32_t i, std::string_view text) override;

private:
  std::size_t indexOf(std::int32_t i) const;
  // Packs the lines before `index` that were not replaced, as they were read.
  void keepUpTo(std::size_t index);
  // The text of the next line to write.
  void write(std::string_view text);

  // The lines read; those before `written_` as written, unless `copied_`, which then holds them.
  environment::PackedLines lines_;
  environment::PackedLines copy_;
  bool copied_ = false;
  std::size_t written_ = 0;
  Selection selection_;
  std::size_t capacity_;
  std::size_t size_;
};

}  // namespace tamrin::cli
