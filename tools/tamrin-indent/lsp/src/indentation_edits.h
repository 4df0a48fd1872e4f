// The edits that turn a module's text into its re-indented text, as the editor should get them:
// for each line (ended by "\n"), the leading run of blanks and tabs and the rest of the line are
// compared apart, and each keeps only what differs, so that a change of indentation and one of
// trailing blanks are two edits that leave the line's words, and the cursor among them, alone.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace tamrin::lsp {

// Bytes [begin, end) of the text before become `text`, which points into the text after.
struct ByteEdit {
  std::size_t begin;
  std::size_t end;
  std::string_view text;
};

// Gives the edits to `visit` in order, none overlapping another (two may meet, or insert at one
// place, in their order), until it returns false. Nothing is kept between two edits, so that a
// whole module's edits cost no room, and the walk can run again for the same edits.
void forEachEdit(std::string_view before, std::string_view after, const std::function<bool(const ByteEdit&)>& visit);

}  // namespace tamrin::lsp
