// A message body parsed into JSON. Long string values (a document's text) are taken out of the
// body and decoded many bytes at a time before the JSON library parses what is left, which it
// would otherwise read one character at a time.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "message_outline.h"

namespace tamrin::lsp {

// The deepest nesting of objects and arrays that a message may have: far more than the protocol's
// messages take, and little enough that nothing the server does with a message runs deep.
inline constexpr std::size_t kMaxNesting = 64;

// JSON that the server does not hold: nested deeper than kMaxNesting, or a number beyond the
// range of a double (the JSON library's own failures, other than a syntax error, end here too).
class UnreadableMessage : public std::runtime_error {
public:
  UnreadableMessage(const std::string& message, MessageOutline outline)
      : std::runtime_error(message), outline_(std::move(outline)) {}

  // The message's id and method, as far as they could be read.
  const MessageOutline& outline() const { return outline_; }

private:
  MessageOutline outline_;
};

// Throws nlohmann::json::parse_error for a body that is not JSON, UnreadableMessage for one that
// the server does not hold.
nlohmann::json parseMessage(std::string body);

}  // namespace tamrin::lsp
