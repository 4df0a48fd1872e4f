// The server between messages: its life cycle, the position encoding agreed on at initialize,
// and the open documents. Every request gets one answer; a notification that fails is told in
// the client's log (window/logMessage), as nothing else may reach standard output.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "formatting.h"
#include "message_outline.h"
#include "open_documents.h"
#include "position_encoding.h"
#include "protocol_error.h"

namespace tamrin::lsp {

class Session {
public:
  explicit Session(std::ostream& out) : out_(out) {}

  // Handles one message body; the status to exit with once it was `exit`. Throws FramingError
  // when the output fails.
  std::optional<int> handle(std::string body);
  // Answers a message that was too large to read: under its id when the outline found one, in
  // the client's log when it is a notification.
  void refuseOversized(std::size_t length, std::size_t limit, const MessageOutline& outline);

private:
  enum class Stage { Uninitialized, Running, ShutDown };
  // A request's result: JSON text, or the edits written as they are found.
  using Result = std::variant<std::string, FormattingEdits>;
  // A message whose envelope holds: a request (with its id) or a notification.
  struct Envelope {
    nlohmann::json id;  // null for a notification
    bool request = false;
    std::string method;
    nlohmann::json params;
  };

  static std::optional<Envelope> readEnvelope(std::string body);
  // Answers a request, runs a notification, or tells the status to exit with.
  std::optional<int> dispatch(Envelope& message);

  Result answer(const std::string& method, const nlohmann::json& params);
  void notice(const std::string& method, nlohmann::json params);
  nlohmann::json initialize(const nlohmann::json& params);

  void respond(const nlohmann::json& id, const Result& result);
  void respondError(const nlohmann::json& id, ErrorCode code, const std::string& message);
  // A message that could not be read whole: an error under its id (null when it cannot be read),
  // a log line for a notification.
  void refuse(const MessageOutline& outline, const std::string& message);
  void log(const std::string& message);
  void send(const nlohmann::json& message);

  std::ostream& out_;
  Stage stage_ = Stage::Uninitialized;
  PositionEncoding encoding_ = PositionEncoding::Utf16;
  OpenDocuments documents_;
};

}  // namespace tamrin::lsp
