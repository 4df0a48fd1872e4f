#include "formatting.h"

#include "errors.h"
#include "indentation_edits.h"
#include "protocol_error.h"
#include "reindent_module.h"

namespace tamrin::lsp {
namespace {

void appendPosition(std::string& to, const Position& position) {
  to += "{\"line\":";
  appendNumber(to, position.line);
  to += ",\"character\":";
  appendNumber(to, position.character);
  to += '}';
}

}  // namespace

FormattingEdits::FormattingEdits(const TextDocument& document, PositionEncoding encoding,
                                 const std::optional<LineSpan>& lines)
    : document_(document), encoding_(encoding), lines_(lines) {
  try {
    reindented_ = cli::reindentModule(document.text());
  } catch (const cli::FileError& error) {
    throw ProtocolError(ErrorCode::RequestFailed, std::string("the re-indentation stopped: ") + error.what());
  }
}

void FormattingEdits::write(JsonText& out) const {
  TextDocument::PositionWalker positionOf(document_, encoding_);
  bool first = true;
  // Each edit is put together first, then written as one piece.
  std::string piece;
  out.raw("[");
  forEachEdit(document_.text(), reindented_, [&](const ByteEdit& edit) {
    const Position start = positionOf(edit.begin);
    if (lines_ && start.line < lines_->first) return true;
    if (lines_ && start.line > lines_->last) return false;
    piece.assign(first ? R"({"range":{"start":)" : R"(,{"range":{"start":)");
    first = false;
    appendPosition(piece, start);
    piece += ",\"end\":";
    appendPosition(piece, positionOf(edit.end));
    piece += "},\"newText\":";
    appendString(piece, edit.text);
    piece += '}';
    out.raw(piece);
    return true;
  });
  out.raw("]");
}

}  // namespace tamrin::lsp
