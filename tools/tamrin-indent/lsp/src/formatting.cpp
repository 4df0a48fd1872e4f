#include "formatting.h"

#include "errors.h"
#include "indentation_edits.h"
#include "protocol_error.h"
#include "reindent_module.h"

namespace tamrin::lsp {
namespace {

// The room that the run's code lines may take: twice the document's size and 64 MiB more. The
// run holds its lines and then the text it writes, so a module nested thousands deep, whose
// tabs the command lets take up to a gigabyte, would take far more than the document's share of
// the server's memory.
std::size_t codeRoom(const TextDocument& document) { return 2 * document.text().size() + (std::size_t{64} << 20); }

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
    reindented_ = cli::reindentModule(document.text(), std::nullopt, codeRoom(document));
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
