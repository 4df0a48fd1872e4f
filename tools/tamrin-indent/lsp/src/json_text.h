// JSON text written piece by piece, for an answer that may be far larger than what the server
// may hold at once (a whole module's edits: about 90 bytes for each line). The same writing runs
// into a JsonText that gathers it, which keeps the text while it stays within a bound and counts
// it beyond, and then, only if it went beyond, into one that streams it to the output.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tamrin::lsp {

class JsonText {
public:
  // What a gathering JsonText keeps at most: larger texts are counted, then written again.
  static constexpr std::size_t kMaxGathered = std::size_t{32} << 20;

  // Gathers the text.
  JsonText() = default;
  // Streams the text to `out` through a buffer of its own.
  explicit JsonText(std::ostream& out) : out_(&out) {}

  void raw(std::string_view text) {
    length_ += text.size();
    if (text.size() <= room_) {
      chunks_.back().append(text);
      room_ -= text.size();
    } else {
      spill(text);
    }
  }

  // The bytes written so far.
  std::size_t length() const { return length_; }
  // For a gathering JsonText: whether it kept all of them, which writeGathered() then writes.
  bool gatheredAll() const { return out_ == nullptr && !overflowed_; }
  void writeGathered(std::ostream& out) const;
  // For a streaming one: writes what its buffer holds.
  void flush();

private:
  // The text is kept in chunks of this size, so that none is copied as the text grows; a
  // streaming JsonText keeps one, which it writes each time it is full.
  static constexpr std::size_t kChunk = std::size_t{1} << 16;

  // A piece that does not fit the room left in the last chunk.
  void spill(std::string_view text);

  std::ostream* out_ = nullptr;
  std::vector<std::string> chunks_ = std::vector<std::string>(1);
  std::size_t room_ = 0;  // what the last chunk takes before it spills
  std::size_t length_ = 0;
  bool overflowed_ = false;
};

// Pieces of JSON appended to a string, which is then written as one piece.
void appendNumber(std::string& to, std::size_t value);
// A JSON string of UTF-8 text: the quote, the backslash and the control characters escaped.
void appendString(std::string& to, std::string_view text);

}  // namespace tamrin::lsp
