#include "lsp/language_server.h"

#include <exception>
#include <istream>
#include <ostream>
#include <utility>

#include "lsp_session.h"
#include "message_framing.h"
#include "open_documents.h"

namespace tamrin::lsp {
namespace {

// The largest message read: a document of the largest size, every byte written as a JSON
// escape of six characters, with room for the rest of the message.
constexpr std::size_t kMaxMessageBytes = 6 * kMaxDocumentBytes + (std::size_t{1} << 20);

}  // namespace

int runLanguageServer(std::istream& in, std::ostream& out, std::ostream& err) {
  Session session(out);
  try {
    for (;;) {
      Frame frame = readFrame(in, kMaxMessageBytes);
      switch (frame.kind) {
        case Frame::Kind::End: err << "tamrin-indent: the input ended before exit\n"; return 1;
        case Frame::Kind::Oversized: session.refuseOversized(frame.length, kMaxMessageBytes, frame.outline); break;
        case Frame::Kind::Message:
          if (const std::optional<int> status = session.handle(std::move(frame.body))) return *status;
          break;
      }
    }
  } catch (const FramingError& error) {
    err << "tamrin-indent: " << error.what() << '\n';
    return 1;
  } catch (const std::exception& error) {
    // A failure while an answer was written (memory running out, say): its frame may be cut, so
    // the client can no longer tell one message from the next.
    err << "tamrin-indent: an answer could not be written whole: " << error.what() << '\n';
    return 1;
  }
}

}  // namespace tamrin::lsp
