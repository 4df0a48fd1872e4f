// Feeds arbitrary bytes to tamrin-indent's work on a module file (reading it as a module file,
// the whole-module run, writing it back) and checks what must hold for every input:
//   - reading and writing alone gives back every byte;
//   - the output has the same lines with the same line ends, every hidden line byte for byte,
//     and every code line with only its indentation and trailing blanks changed;
//   - a second run over the output changes nothing, for the whole module and for a selection.
// Crashes, leaks and undefined behaviour are the sanitizers' to find.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "environment/module_file.h"
#include "errors.h"
#include "reindent_module.h"

namespace {

// Little room, so that deeply nested inputs end early with the command's error.
constexpr std::size_t kRoom = 16u << 20;

void check(bool condition) {
  if (!condition) std::abort();
}

std::vector<std::string_view> physicalLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t lf = bytes.find('\n');
    lines.push_back(bytes.substr(0, lf == std::string_view::npos ? bytes.size() : lf + 1));
    bytes.remove_prefix(lines.back().size());
  }
  return lines;
}

std::string_view lineEnd(std::string_view line) {
  if (line.ends_with("\r\n")) return "\r\n";
  if (line.ends_with('\n')) return "\n";
  return "";
}

// A code line without its indentation, its trailing blanks and its line end.
std::string_view content(std::string_view line) {
  line.remove_suffix(lineEnd(line).size());
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  return line;
}

void checkOnlyIndentationChanged(std::string_view before, std::string_view after) {
  const environment::ModuleFile module = environment::ModuleFile::read(before);
  const std::size_t mark = module.hasByteOrderMark() ? 3 : 0;
  check(after.substr(0, mark) == before.substr(0, mark));
  const std::vector<std::string_view> in = physicalLines(before.substr(mark));
  std::vector<std::string_view> out = physicalLines(after.substr(mark));
  check(in.size() == module.lineCount());
  // A last line of blanks without a line end is written as nothing, so it is not there to read.
  if (out.size() + 1 == in.size() && lineEnd(in.back()).empty()) out.emplace_back();
  check(in.size() == out.size());
  std::size_t hidden = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (hidden < module.hiddenLines().size() && module.hiddenLines()[hidden].position == i) {
      check(out[i] == in[i]);
      ++hidden;
    } else {
      check(content(out[i]) == content(in[i]));
      check(lineEnd(out[i]) == lineEnd(in[i]));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(environment::ModuleFile::read(bytes).write() == bytes);

  std::string once;
  try {
    once = tamrin::cli::reindentModule(bytes, {}, kRoom);
  } catch (const tamrin::cli::FileError&) {
    return 0;
  }
  checkOnlyIndentationChanged(bytes, once);
  check(tamrin::cli::reindentModule(once, {}, kRoom) == once);

  // A selection over every line of the file, starting at a column the input chooses.
  const environment::ModuleFile module = environment::ModuleFile::read(bytes);
  if (module.codeLines().size() < 2 || module.lineCount() > 0x7fffffff) return 0;
  const tamrin::cli::LineRange range{1, static_cast<std::int32_t>(module.lineCount()),
                                     static_cast<std::int32_t>(1 + size % 120)};
  std::string selected;
  try {
    selected = tamrin::cli::reindentModule(bytes, range, kRoom);
  } catch (const tamrin::cli::FileError&) {
    return 0;
  }
  checkOnlyIndentationChanged(bytes, selected);
  // The same lines again, but for a last line of blanks that may be gone, and with it perhaps
  // the second code line that a selection needs.
  tamrin::cli::LineRange again = range;
  again.last = static_cast<std::int32_t>(environment::ModuleFile::read(selected).lineCount());
  try {
    check(tamrin::cli::reindentModule(selected, again, kRoom) == selected);
  } catch (const tamrin::cli::UsageError&) {
    check(again.last < range.last);
  }
  return 0;
}
