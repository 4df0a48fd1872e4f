/*
 * Splits the input into messages by their headers and writes messages in the same framing. Reading
 * takes header lines straight from the stream's buffer, then the body in pieces, which are kept
 * or, when the body is over the limit, passed to an outline. Writing runs the caller's function
 * once to learn the length, which the header has to give before the body, and a second time if the
 * text was not kept.
 */
#include "message_framing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <istream>
#include <optional>
#include <ostream>

namespace tamrin::lsp {
namespace {

// A header line longer than this is no header: the input is not framed for this protocol.
constexpr std::size_t kMaxHeaderLine = 1024;
constexpr std::size_t kMaxHeaderLines = 32;

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // This form of std::equal is false for different lengths, and only ASCII letters are folded,
  // whatever the locale.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// What a header line shows, quoted for a message: its printable ASCII, the rest escaped.
std::string shown(std::string_view line) {
  std::string text = "\"";
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      text += c;
    } else {
      constexpr char digits[] = "0123456789ABCDEF";
      text += "\\x";
      text += digits[byte >> 4];
      text += digits[byte & 0xF];
    }
  }
  return text + "\"";
}

// One header line without its line end; std::nullopt when the input ends before its first byte.
std::optional<std::string> readHeaderLine(std::streambuf& input, bool first) {
  std::string line;
  for (;;) {
    const int c = input.sbumpc();
    if (c == std::char_traits<char>::eof()) {
      // An input that ends here stands between two messages; after any byte, or on a later line,
      // the end has cut a header.
      if (first && line.empty()) return std::nullopt;
      throw FramingError("the input ended inside a message header");
    }
    if (c == '\n') break;
    // Tested before the byte is added, so a line may hold exactly 1024 bytes, a closing "\r" among
    // them.
    if (line.size() == kMaxHeaderLine) {
      throw FramingError("a message header line is longer than " + std::to_string(kMaxHeaderLine) + " bytes");
    }
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::size_t contentLength(std::string_view line, std::string_view value) {
  std::size_t length = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
  // The whole value must be digits: "12a" stops short of the end, "-1" does not parse, and a
  // number too large for std::size_t gives an error.
  if (value.empty() || error != std::errc{} || end != value.data() + value.size()) {
    throw FramingError("a message header has no valid Content-Length: " + shown(line));
  }
  return length;
}

}  // namespace

Frame readFrame(std::istream& in, std::size_t maxBodyBytes) {
  std::streambuf& input = *in.rdbuf();
  std::optional<std::size_t> length;
  for (std::size_t lines = 0;; ++lines) {
    const std::optional<std::string> line = readHeaderLine(input, lines == 0);
    if (!line) return {Frame::Kind::End, 0, {}, {}};
    if (line->empty()) break;
    // Tested after the empty line, so 32 header lines pass and a 33rd throws.
    if (lines == kMaxHeaderLines)
      throw FramingError("a message header has more than " + std::to_string(kMaxHeaderLines) + " lines");
    const std::size_t colon = line->find(':');
    if (colon == std::string::npos) throw FramingError("a message header line has no colon: " + shown(*line));
    if (equalsIgnoringCase(trimmed(std::string_view(*line).substr(0, colon)), "Content-Length")) {
      // A repeated Content-Length replaces the earlier one.
      length = contentLength(*line, trimmed(std::string_view(*line).substr(colon + 1)));
    }
  }
  if (!length) throw FramingError("a message header has no Content-Length");

  // Read in pieces: past the limit each piece only goes through the outline; below it the body
  // grows by what has come, at most doubling.
  constexpr std::size_t kPiece = std::size_t{1} << 16;
  Frame frame{*length > maxBodyBytes ? Frame::Kind::Oversized : Frame::Kind::Message, *length, {}, {}};
  std::array<char, kPiece> discarded;
  for (std::size_t read = 0; read < *length;) {
    // Without short reads, a body of 200000 bytes is asked for as 65536, 65536 and then the 68928
    // left, which is below the 131072 already read.
    const std::size_t want = std::min(*length - read, std::max(kPiece, read));
    char* into = discarded.data();
    std::size_t room = std::min(want, discarded.size());
    if (frame.kind == Frame::Kind::Message) {
      frame.body.resize(read + want);
      into = frame.body.data() + read;
      room = want;
    }
    const std::streamsize got = input.sgetn(into, static_cast<std::streamsize>(room));
    if (got <= 0) throw FramingError("the input ended inside a message");
    if (frame.kind == Frame::Kind::Oversized) frame.outline.feed(std::string_view(into, static_cast<std::size_t>(got)));
    read += static_cast<std::size_t>(got);
    // A short read leaves the end of the enlarged body unfilled, so it is cut back to the bytes
    // that came, and the next piece follows them directly.
    if (frame.kind == Frame::Kind::Message) frame.body.resize(read);
  }
  return frame;
}

namespace {

void writeHeader(std::ostream& out, std::size_t length) {
  std::array<char, 24> digits;
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), length);
  out << "Content-Length: ";
  out.write(digits.data(), result.ptr - digits.data());
  out << "\r\n\r\n";
}

}  // namespace

void writeFrame(std::ostream& out, const std::function<void(JsonText&)>& write) {
  JsonText gathered;
  // The header is not written yet, so an exception from `write` in this run leaves no partial
  // frame in the output.
  write(gathered);
  writeHeader(out, gathered.length());
  if (gathered.gatheredAll()) {
    gathered.writeGathered(out);
  } else {
    JsonText streamed(out);
    write(streamed);
    streamed.flush();
    if (streamed.length() != gathered.length()) {
      throw FramingError("an answer of " + std::to_string(gathered.length()) + " bytes came out as " +
                         std::to_string(streamed.length()) + " when written");
    }
  }
  out.flush();
  // A failed write stays in the stream's state, so one test after the flush covers the header and
  // the body too.
  if (!out) throw FramingError("the output takes no more");
}

}  // namespace tamrin::lsp
