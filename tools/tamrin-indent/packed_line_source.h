// The line source of a module's code lines packed in one buffer, for a run over millions of
// lines: each line written is packed after the ones before it, so that the run, which writes
// its lines in order, takes a few bytes a line beside their texts. Like MemoryLineSource, a
// code window is active and the lines' room is bounded by `capacity` bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "environment/packed_lines.h"
#include "tamrin/line_source.h"

namespace tamrin::cli {

class PackedLineSource final : public LineSource {
public:
  // The lines must outlive this.
  PackedLineSource(const environment::PackedLines& lines, Selection selection, std::size_t capacity);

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

  const environment::PackedLines& read_;
  environment::PackedLines written_;
  Selection selection_;
  std::size_t capacity_;
  std::size_t size_;
};

}  // namespace tamrin::cli
