// The server between messages: its life cycle, the position encoding agreed on at initialize,
// and the open documents. Every request gets one answer; a notification that fails is told in
// the client's log (window/logMessage), as nothing else may reach standard output.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "open_documents.h"
#include "position_encoding.h"
#include "protocol_error.h"

namespace tamrin::lsp {

class Session {
public:
  explicit Session(std::ostream& out) : out_(out) {}

  // Handles one message body; the status to exit with once it was `exit`. Throws FramingError
  // when the output fails.
  std::optional<int> handle(const std::string& body);
  // Answers a message that was too large to read; its id is not known.
  void refuseOversized(std::size_t length, std::size_t limit);

private:
  enum class Stage { Uninitialized, Running, ShutDown };

  // A request's result, as JSON text.
  std::string answer(const std::string& method, const nlohmann::json& params);
  void notice(const std::string& method, nlohmann::json params);
  nlohmann::json initialize(const nlohmann::json& params);

  void respond(const nlohmann::json& id, const std::string& result);
  void respondError(const nlohmann::json& id, ErrorCode code, const std::string& message);
  void log(const std::string& message);
  void send(const nlohmann::json& message);

  std::ostream& out_;
  Stage stage_ = Stage::Uninitialized;
  PositionEncoding encoding_ = PositionEncoding::Utf16;
  OpenDocuments documents_;
};

}  // namespace tamrin::lsp
