/*
 * Takes JSON text in pieces and either gathers it in chunks up to a bound or passes it through one
 * buffer to a stream; it also formats numbers and strings as JSON. The header's inline raw() fills
 * the last chunk, and spill() takes over when a piece exceeds the room left there.
 */
#include "json_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <ostream>

namespace tamrin::lsp {

void JsonText::spill(std::string_view text) {
  if (out_ != nullptr) {
    flush();
    if (text.size() > kChunk) {
      out_->write(text.data(), static_cast<std::streamsize>(text.size()));
      return;
    }
  } else if (overflowed_) {
    return;
  } else if (length_ > kMaxGathered) {
    // Only the length counts from here on.
    overflowed_ = true;
    // With no room left, later non-empty pieces come back to spill() and stop at the overflow
    // check, while raw() goes on counting them.
    chunks_.clear();
    room_ = 0;
    return;
  } else if (!chunks_.back().empty()) {
    chunks_.emplace_back();
  }
  std::string& chunk = chunks_.back();
  chunk.reserve(std::max(kChunk, text.size()));
  chunk.append(text);
  room_ = chunk.capacity() - chunk.size();
}

void JsonText::writeGathered(std::ostream& out) const {
  for (const std::string& chunk : chunks_) out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
}

void JsonText::flush() {
  if (out_ == nullptr) return;
  std::string& chunk = chunks_.back();
  out_->write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  chunk.clear();
  room_ = chunk.capacity();
}

void appendNumber(std::string& to, std::size_t value) {
  // 24 characters hold the 20 digits of the largest 64-bit value.
  std::array<char, 24> digits;
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  to.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
}

void appendString(std::string& to, std::string_view text) {
  to += '"';
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && c != '"' && c != '\\') continue;
    to.append(text.substr(run, i - run));
    run = i + 1;
    if (c == '\t') {
      to += "\\t";
    } else if (c == '"' || c == '\\') {
      to += '\\';
      to += c;
    } else {
      constexpr char hex[] = "0123456789abcdef";
      to += "\\u00";
      to += hex[byte >> 4];
      to += hex[byte & 0xF];
    }
  }
  to.append(text.substr(run));
  to += '"';
}

}  // namespace tamrin::lsp
