// The formatting methods' answer: the edits of the whole-module run, as tamrin-indent makes it,
// over a document's text, in protocol positions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "position_encoding.h"
#include "text_document.h"

namespace tamrin::lsp {

// Protocol lines first to last.
struct LineSpan {
  std::size_t first;
  std::size_t last;
};

// A TextEdit[] as JSON text, for the whole document or only the edits that start on `lines`;
// each edit is indentation or trailing blanks within one line. Throws ProtocolError
// (RequestFailed) when the run stops.
std::string formattingEdits(const TextDocument& document, PositionEncoding encoding,
                            const std::optional<LineSpan>& lines = std::nullopt);

}  // namespace tamrin::lsp
