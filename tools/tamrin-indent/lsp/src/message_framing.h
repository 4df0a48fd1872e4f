// The protocol's framing: each message is a header of "Name: value" lines, each ended by "\r\n",
// an empty line, then as many bytes of JSON as its Content-Length says.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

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
    Oversized,  // more than the reader takes: its `length` bytes were read past
    End,        // the input ended between messages
  };
  Kind kind;
  std::size_t length = 0;
  std::string body;
};

// The next frame. Header names are matched without regard to case, a line ended by "\n" alone
// is taken too, and headers other than Content-Length are ignored. Throws FramingError.
Frame readFrame(std::istream& in, std::size_t maxBodyBytes);

// Writes one message, whose body is the pieces given one after the other, and flushes it; throws
// FramingError when the stream fails.
void writeFrame(std::ostream& out, std::initializer_list<std::string_view> body);

}  // namespace tamrin::lsp
