// The command's work on one module file: its code lines re-indented as the environment would do
// it, for the whole module or for a selection given in the file's own line numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamrin::cli {

// Lines first to last of the file, from 1, as an editor shows them; the selection starts there
// at `column`.
struct LineRange {
  std::int32_t first;
  std::int32_t last;
  std::int32_t column = 1;
};

// The most that a module's code lines may take once re-indented: a deeply nested module writes
// a tab per level on every line, and the command must not exhaust the machine's memory for it.
inline constexpr std::size_t kMaxCodeBytes = std::size_t{1} << 30;

// The new bytes of the file. Throws UsageError for a range that ends beyond the file or holds
// fewer than two code lines, FileError when the re-indentation itself stops.
std::string reindentModule(std::string_view bytes, const std::optional<LineRange>& range = {},
                           std::size_t maxCodeBytes = kMaxCodeBytes);

}  // namespace tamrin::cli
