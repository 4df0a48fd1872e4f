#include "formatting.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "errors.h"
#include "indentation_edits.h"
#include "protocol_error.h"
#include "reindent_module.h"

namespace tamrin::lsp {
namespace {

// JSON text written into room made for it at once. A whole module's answer holds an edit or two
// for nearly every line: written straight as text, they cost a small part of what as many JSON
// objects built and serialized one by one would.
class JsonWriter {
public:
  // The most that an edit takes besides its text (the names, and four numbers of 20 digits at most),
  // and for each byte of its text (an escape of six).
  static constexpr std::size_t kEditRoom = 96 + 4 * 20;
  static constexpr std::size_t kTextRoom = 6;

  explicit JsonWriter(std::size_t room) : text_(room, '\0'), next_(text_.data()) {}

  void raw(std::string_view text) {
    std::memcpy(next_, text.data(), text.size());
    next_ += text.size();
  }
  void number(std::size_t value) { next_ = std::to_chars(next_, next_ + 20, value).ptr; }
  void position(const Position& position) {
    raw("{\"line\":");
    number(position.line);
    raw(",\"character\":");
    number(position.character);
    raw("}");
  }
  // A string of UTF-8 text: the quote, the backslash and the control characters escaped.
  void string(std::string_view text) {
    *next_++ = '"';
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0x20 && c != '"' && c != '\\') {
        *next_++ = c;
      } else if (c == '\t') {
        raw("\\t");
      } else if (c == '"' || c == '\\') {
        *next_++ = '\\';
        *next_++ = c;
      } else {
        constexpr char hex[] = "0123456789abcdef";
        raw("\\u00");
        *next_++ = hex[byte >> 4];
        *next_++ = hex[byte & 0xF];
      }
    }
    *next_++ = '"';
  }
  std::string take() {
    text_.resize(static_cast<std::size_t>(next_ - text_.data()));
    return std::move(text_);
  }

private:
  std::string text_;
  char* next_;
};

}  // namespace

std::string formattingEdits(const TextDocument& document, PositionEncoding encoding,
                            const std::optional<LineSpan>& lines) {
  std::string reindented;
  try {
    reindented = cli::reindentModule(document.text());
  } catch (const cli::FileError& error) {
    throw ProtocolError(ErrorCode::RequestFailed, std::string("the re-indentation stopped: ") + error.what());
  }
  const std::vector<ByteEdit> edits = editsBetween(document.text(), reindented);
  // The edits come in document order: those of the lines asked for are placed first, so that the
  // answer's room is counted for them alone (one line on Enter, not the whole module).
  struct PlacedEdit {
    Position start;
    Position end;
    std::string_view text;
  };
  std::vector<PlacedEdit> placed;
  TextDocument::PositionWalker positionOf(document, encoding);
  std::size_t room = 2;
  for (const ByteEdit& edit : edits) {
    const Position start = positionOf(edit.begin);
    if (lines && start.line < lines->first) continue;
    if (lines && start.line > lines->last) break;
    placed.push_back({start, positionOf(edit.end), edit.text});
    room += JsonWriter::kEditRoom + JsonWriter::kTextRoom * edit.text.size();
  }
  JsonWriter out(room);
  bool first = true;
  out.raw("[");
  for (const PlacedEdit& edit : placed) {
    out.raw(first ? R"({"range":{"start":)" : R"(,{"range":{"start":)");
    first = false;
    out.position(edit.start);
    out.raw(",\"end\":");
    out.position(edit.end);
    out.raw("},\"newText\":");
    out.string(edit.text);
    out.raw("}");
  }
  out.raw("]");
  return out.take();
}

}  // namespace tamrin::lsp
