#include "lsp_session.h"

#include <kt/version.h>

#include <ostream>
#include <utility>

#include "json_params.h"
#include "message_framing.h"
#include "message_parsing.h"

namespace tamrin::lsp {
namespace {

using nlohmann::json;

// The member at `path` of nested objects, if every step is one.
const json* nested(const json& root, std::initializer_list<const char*> path) {
  const json* node = &root;
  for (const char* name : path) {
    if (!node->is_object()) return nullptr;
    const auto member = node->find(name);
    if (member == node->end()) return nullptr;
    node = &*member;
  }
  return node;
}

// UTF-16 unless the client offers one whose columns cost less to count, in its order.
PositionEncoding chooseEncoding(const json& params) {
  const json* offered = nested(params, {"capabilities", "general", "positionEncodings"});
  if (offered == nullptr || !offered->is_array()) return PositionEncoding::Utf16;
  for (const json& name : *offered) {
    if (name == "utf-8") return PositionEncoding::Utf8;
    if (name == "utf-32") return PositionEncoding::Utf32;
  }
  return PositionEncoding::Utf16;
}

json capabilities(PositionEncoding encoding) {
  return {
      {"positionEncoding", encodingName(encoding)},
      {"textDocumentSync", {{"openClose", true}, {"change", 2}}},  // incremental changes
      {"documentFormattingProvider", true},
      {"documentRangeFormattingProvider", true},
      {"documentOnTypeFormattingProvider", {{"firstTriggerCharacter", "\n"}}},
  };
}

// The lines of a range: one that ends at the start of a line, as a selection of whole lines
// does, leaves that line out.
LineSpan linesOf(const Range& range) {
  std::size_t last = range.end.line;
  if (range.end.character == 0 && last > range.start.line) --last;
  return {range.start.line, last};
}

// A message whose envelope is not one: the error to answer, under the request's id when it has
// a valid one.
class EnvelopeFault : public ProtocolError {
public:
  EnvelopeFault(json id, ErrorCode code, const std::string& message)
      : ProtocolError(code, message), id_(std::move(id)) {}

  const json& id() const { return id_; }

private:
  json id_;
};

json parseBody(std::string body) {
  try {
    return parseMessage(std::move(body));
  } catch (const json::parse_error& error) {
    throw EnvelopeFault(nullptr, ErrorCode::ParseError, std::string("the message is not JSON: ") + error.what());
  } catch (const UnreadableMessage&) {
    throw;
  } catch (const std::exception& error) {
    // Memory ran out for the message's tree, say: what it is cannot be told.
    throw EnvelopeFault(nullptr, ErrorCode::InternalError, std::string("the message cannot be read: ") + error.what());
  }
}

}  // namespace

// The message's id, method and parameters; nothing for an answer to a request of the client's
// own (the server sends none, so it has nothing to match). Throws EnvelopeFault for a message
// that is neither a request nor a notification, UnreadableMessage for one the server does not
// hold.
std::optional<Session::Envelope> Session::readEnvelope(std::string body) {
  json message = parseBody(std::move(body));
  if (!message.is_object()) throw EnvelopeFault(nullptr, ErrorCode::InvalidRequest, "a message is a JSON object");
  const auto id = message.find("id");
  if (id != message.end() && !id->is_string() && !id->is_number_integer()) {
    throw EnvelopeFault(nullptr, ErrorCode::InvalidRequest, "a request's id is a whole number or a string");
  }
  const bool request = id != message.end();
  json requestId = request ? *id : json(nullptr);
  const auto method = message.find("method");
  if (method == message.end()) {
    if (request && (message.contains("result") || message.contains("error"))) return std::nullopt;
    throw EnvelopeFault(requestId, ErrorCode::InvalidRequest, "a message names its method");
  }
  if (!method->is_string()) throw EnvelopeFault(requestId, ErrorCode::InvalidRequest, "a message's method is a string");
  const auto params = message.find("params");
  return Envelope{std::move(requestId), request, method->get<std::string>(),
                  params != message.end() ? std::move(*params) : json::object()};
}

std::optional<int> Session::handle(std::string body) {
  std::optional<Envelope> envelope;
  try {
    envelope = readEnvelope(std::move(body));
  } catch (const EnvelopeFault& fault) {
    respondError(fault.id(), fault.code(), fault.what());
    return std::nullopt;
  } catch (const UnreadableMessage& error) {
    refuse(error.outline(), std::string("the message cannot be read: ") + error.what());
    return std::nullopt;
  }
  if (!envelope) return std::nullopt;
  return dispatch(*envelope);
}

std::optional<int> Session::dispatch(Envelope& message) {
  const std::string& name = message.method;
  if (name == "exit") return stage_ == Stage::ShutDown ? 0 : 1;
  if (!message.request) {
    if (stage_ != Stage::Running) return std::nullopt;  // dropped, as the protocol asks
    try {
      notice(name, std::move(message.params));
    } catch (const std::exception& error) {
      log(name + ": " + error.what());
    }
    return std::nullopt;
  }
  std::optional<Result> result;
  try {
    result.emplace(answer(name, message.params));
  } catch (const ProtocolError& error) {
    respondError(message.id, error.code(), name + ": " + error.what());
    return std::nullopt;
  } catch (const std::exception& error) {
    respondError(message.id, ErrorCode::InternalError, name + ": " + error.what());
    return std::nullopt;
  }
  respond(message.id, *result);
  return std::nullopt;
}

Session::Result Session::answer(const std::string& method, const json& params) {
  if (stage_ == Stage::Uninitialized && method != "initialize") {
    throw ProtocolError(ErrorCode::ServerNotInitialized, "the server takes initialize first");
  }
  if (stage_ == Stage::ShutDown) {
    throw ProtocolError(ErrorCode::InvalidRequest, "the server is shut down and takes only exit");
  }
  if (method == "initialize") {
    if (stage_ == Stage::Running) throw ProtocolError(ErrorCode::InvalidRequest, "the server is initialized already");
    return initialize(params).dump();
  }
  if (method == "shutdown") {
    stage_ = Stage::ShutDown;
    return "null";
  }
  if (method == "textDocument/formatting") {
    return Result(std::in_place_type<FormattingEdits>, documents_.text(documentUri(params)), encoding_);
  }
  if (method == "textDocument/rangeFormatting") {
    const TextDocument& document = documents_.text(documentUri(params));
    return Result(std::in_place_type<FormattingEdits>, document, encoding_, linesOf(rangeAt(params, "range")));
  }
  if (method == "textDocument/onTypeFormatting") {
    const TextDocument& document = documents_.text(documentUri(params));
    const Position position = positionAt(params, "position");
    // The editor may send a character it was not given as a trigger; a new line is the only one.
    if (stringAt(params, "ch") != "\n" || position.line == 0) return "[]";
    return Result(std::in_place_type<FormattingEdits>, document, encoding_,
                  LineSpan{position.line - 1, position.line - 1});
  }
  throw ProtocolError(ErrorCode::MethodNotFound, "the server has no such method");
}

void Session::notice(const std::string& method, json params) {
  if (method == "textDocument/didOpen") {
    documents_.open(std::move(params));
  } else if (method == "textDocument/didChange") {
    documents_.change(params, encoding_);
  } else if (method == "textDocument/didClose") {
    documents_.close(params);
  }
  // Any other notification (initialized, $/cancelRequest, a setting) asks nothing of the server.
}

json Session::initialize(const json& params) {
  encoding_ = chooseEncoding(params);
  stage_ = Stage::Running;
  return {{"capabilities", capabilities(encoding_)},
          {"serverInfo", {{"name", "tamrin-indent"}, {"version", kt::version}}}};
}

void Session::refuseOversized(std::size_t length, std::size_t limit, const MessageOutline& outline) {
  refuse(outline, "a message of " + std::to_string(length) + " bytes is more than the " + std::to_string(limit) +
                      " that the server reads; it was skipped");
}

void Session::refuse(const MessageOutline& outline, const std::string& message) {
  if (const std::optional<json> id = outline.id()) {
    respondError(*id, ErrorCode::InvalidRequest, message);
  } else if (outline.namesMethod() && !outline.hasId()) {
    log(message);
  } else {
    respondError(nullptr, ErrorCode::InvalidRequest, message);
  }
}

void Session::respond(const json& id, const Result& result) {
  const std::string idText = id.dump();
  writeFrame(out_, [&](JsonText& out) {
    out.raw(R"({"jsonrpc":"2.0","id":)");
    out.raw(idText);
    out.raw(R"(,"result":)");
    if (const auto* text = std::get_if<std::string>(&result)) {
      out.raw(*text);
    } else {
      std::get<FormattingEdits>(result).write(out);
    }
    out.raw("}");
  });
}

void Session::respondError(const json& id, ErrorCode code, const std::string& message) {
  send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", static_cast<int>(code)}, {"message", message}}}});
}

void Session::log(const std::string& message) {
  constexpr int kError = 1;
  send({{"jsonrpc", "2.0"}, {"method", "window/logMessage"}, {"params", {{"type", kError}, {"message", message}}}});
}

void Session::send(const json& message) {
  // A text from the client is UTF-8 once parsed; an error's own text may quote other bytes.
  const std::string text = message.dump(-1, ' ', false, json::error_handler_t::replace);
  writeFrame(out_, [&](JsonText& out) { out.raw(text); });
}

}  // namespace tamrin::lsp
