/*
 * Scans a message's JSON byte by byte as a small state machine whose state lives in the members,
 * so a message may be fed in pieces cut anywhere. It captures the raw text of the first top-level
 * id and notes a top-level method key; the id is parsed only when asked for.
 */
#include "message_outline.h"

namespace tamrin::lsp {

void MessageOutline::feed(std::string_view bytes) {
  for (const char c : bytes) {
    if (place_ == Place::Broken) return;
    take(c);
  }
}

void MessageOutline::take(char c) {
  const bool capturing = place_ == Place::IdValue;
  const auto capture = [&] {
    if (id_.size() == kMaxId) {
      idTooLong_ = true;
    } else {
      id_ += c;
    }
  };
  if (inString_) {
    if (escaped_) {
      escaped_ = false;
    } else if (c == '\\') {
      escaped_ = true;
    } else if (c == '"') {
      inString_ = false;
    }
    if (place_ == Place::Key) {
      if (inString_) {
        // One character beyond the limit is kept, so a longer key can never be cut down to a name
        // that matches.
        if (key_.size() <= kMaxKey) key_ += c;
      } else {
        place_ = Place::AfterKey;
      }
    } else if (capturing) {
      capture();
    }
    return;
  }
  if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return;
  if (depth_ == 0) {
    // The message is an object, or has nothing to tell.
    if (c == '{' && place_ == Place::BeforeObject) {
      depth_ = 1;
      place_ = Place::Elsewhere;
      expectingKey_ = true;
    } else {
      place_ = Place::Broken;
    }
    return;
  }
  if (c == '"') inString_ = true;
  if (depth_ == 1 && (c == ',' || c == '}')) {
    // Only a comma or brace at depth 1 proves the value whole: input cut after 12 might have gone
    // on to 123.
    if (capturing) idComplete_ = true;
    place_ = c == '}' ? Place::Broken : Place::Elsewhere;
    expectingKey_ = true;
    return;
  }
  if (c == '{' || c == '[') ++depth_;
  if (c == '}' || c == ']') --depth_;
  if (capturing) {
    capture();
  } else if (depth_ == 1 && expectingKey_ && c == '"') {
    place_ = Place::Key;
    key_.clear();
    expectingKey_ = false;
  } else if (place_ == Place::AfterKey && c == ':') {
    place_ = Place::Elsewhere;
    if (key_ == "id" && !hasId_) {
      place_ = Place::IdValue;
      hasId_ = true;
    }
    if (key_ == "method") namesMethod_ = true;
  }
}

std::optional<nlohmann::json> MessageOutline::id() const {
  if (!idComplete_ || idTooLong_) return std::nullopt;
  // With exceptions off, bad text gives a discarded value, which fails the type test below.
  nlohmann::json id = nlohmann::json::parse(id_, nullptr, false);
  if (!id.is_string() && !id.is_number_integer()) return std::nullopt;
  return id;
}

}  // namespace tamrin::lsp
