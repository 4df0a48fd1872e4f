// The protocol's framing: each message is a header of "Name: value" lines, each ended by "\r\n",
// an empty line, then as many bytes of JSON as its Content-Length says.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>

#include "json_text.h"
#include "message_outline.h"

namespace tamrin::lsp {

// The input can no longer be split into messages (a header without a valid Content-Length, or
// an end inside a message), or the output takes no more.
class FramingError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct Frame {
  enum class Kind {
    Message,    // `body` holds the message
    Oversized,  // more than the reader takes: its `length` bytes were read past, into `outline`
    End,        // the input ended between messages
  };
  Kind kind;
  std::size_t length = 0;
  std::string body;
  MessageOutline outline;
};

// The next frame. Header names are matched without regard to case, a line ended by "\n" alone
// is taken too, and headers other than Content-Length are ignored. The body is read as its bytes
// come, so that its room grows with what has come, not with what the header claims. Throws
// FramingError.
Frame readFrame(std::istream& in, std::size_t maxBodyBytes);

// Writes one message, whose body `write` gives, and flushes it. `write` runs into a JsonText that
// gathers the body; if that one could not keep it all, it runs again into one that streams it
// after the header, and must give the same text. Throws FramingError when the stream fails, or
// when the second run's length differs from the first's (the frame is broken then).
void writeFrame(std::ostream& out, const std::function<void(JsonText&)>& write);

}  // namespace tamrin::lsp
