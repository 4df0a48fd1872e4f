// The formatting methods' answer: the edits of the whole-module run, as tamrin-indent makes it,
// over a document's text, in protocol positions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "json_text.h"
#include "position_encoding.h"
#include "text_document.h"

namespace tamrin::lsp {

// Protocol lines first to last.
struct LineSpan {
  std::size_t first;
  std::size_t last;
};

// A TextEdit[] for the whole document or only the edits that start on `lines`; each edit is
// indentation or trailing blanks within one line. The edits are never kept: each write() finds
// them again from the two texts, so that an answer of millions of edits takes no room beyond
// the re-indented text.
class FormattingEdits {
public:
  // Runs the re-indentation over the document, which must outlive this. Throws ProtocolError
  // (RequestFailed) when the run stops.
  FormattingEdits(const TextDocument& document, PositionEncoding encoding,
                  const std::optional<LineSpan>& lines = std::nullopt);

  // Writes the TextEdit[] as JSON; the same text each time.
  void write(JsonText& out) const;

private:
  const TextDocument& document_;
  PositionEncoding encoding_;
  std::optional<LineSpan> lines_;
  std::string reindented_;
};

}  // namespace tamrin::lsp
