#include "indentation_edits.h"

#include <algorithm>
#include <optional>

namespace tamrin::lsp {
namespace {

std::size_t leadingBlanks(std::string_view line) {
  std::size_t n = 0;
  while (n < line.size() && (line[n] == ' ' || line[n] == '\t')) ++n;
  return n;
}

bool continuesCharacter(std::string_view text, std::size_t i) {
  return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
}

// The edit that turns `before` (at `offset` in the old text) into `after`, without their common
// start and end; none when they are equal.
std::optional<ByteEdit> difference(std::string_view before, std::string_view after, std::size_t offset) {
  const std::size_t shorter = std::min(before.size(), after.size());
  std::size_t prefix = 0;
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  if (prefix == before.size() && prefix == after.size()) return std::nullopt;
  // An edit starts and ends between characters, where positions can name it.
  while (prefix > 0 && (continuesCharacter(before, prefix) || continuesCharacter(after, prefix))) --prefix;
  std::size_t suffix = 0;
  while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  while (suffix > 0 && continuesCharacter(before, before.size() - suffix)) --suffix;
  return ByteEdit{offset + prefix, offset + before.size() - suffix,
                  after.substr(prefix, after.size() - prefix - suffix)};
}

}  // namespace

void forEachEdit(std::string_view before, std::string_view after, const std::function<bool(const ByteEdit&)>& visit) {
  std::size_t oldLine = 0;
  std::size_t newLine = 0;
  while (oldLine <= before.size() && newLine <= after.size()) {
    std::size_t oldEnd = before.find('\n', oldLine);
    std::size_t newEnd = after.find('\n', newLine);
    // Should the two count their lines differently, the last pair takes all that is left.
    if (oldEnd == std::string_view::npos || newEnd == std::string_view::npos) {
      oldEnd = before.size();
      newEnd = after.size();
    }
    const std::string_view oldText = before.substr(oldLine, oldEnd - oldLine);
    const std::string_view newText = after.substr(newLine, newEnd - newLine);
    if (oldText != newText) {
      const std::size_t oldLead = leadingBlanks(oldText);
      const std::size_t newLead = leadingBlanks(newText);
      const std::optional<ByteEdit> leading =
          difference(oldText.substr(0, oldLead), newText.substr(0, newLead), oldLine);
      if (leading && !visit(*leading)) return;
      const std::optional<ByteEdit> rest =
          difference(oldText.substr(oldLead), newText.substr(newLead), oldLine + oldLead);
      if (rest && !visit(*rest)) return;
    }
    oldLine = oldEnd + 1;
    newLine = newEnd + 1;
  }
}

}  // namespace tamrin::lsp
