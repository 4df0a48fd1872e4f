/*
 * Takes one message body at a time, checks its shape and the server's stage, and turns it into a
 * framed answer, a log notification or an exit status. Requests go through answer and
 * notifications through notice, and both work on the same open documents. The encoding settled by
 * initialize is used for every later position, so initialize has to come first. Failures while a
 * result is made become error answers, and those of a notification go to the client's log.
 */
#include "session.h"

#include <kt/version.h>

#include <ostream>

#include "json_params.h"
#include "message_framing.h"
#include "message_parsing.h"

namespace tamrin::lsp {
namespace {

using nlohmann::json;

// The member at `path` of nested objects, if every step is one.
const json* nested(const json& root, std::initializer_list<const char*> path) {
  // The pointer returned points into `root` and is good only as long as that value is neither
  // changed nor destroyed.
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
  // The first of the two that the client lists wins, and utf-16 is passed over: an offer of
  // utf-16, utf-32, utf-8 gives utf-32. A missing or malformed offer falls back to UTF-16.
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

}  // namespace

std::optional<int> Session::handle(std::string body) {
  json message;
  try {
    message = parseMessage(std::move(body));
  } catch (const json::parse_error& error) {
    respondError(nullptr, ErrorCode::ParseError, std::string("the message is not JSON: ") + error.what());
    return std::nullopt;
  } catch (const UnreadableMessage& error) {
    // Unlike a syntax error, this failure carries an outline, so the answer can still go out under
    // the request's own id.
    refuse(error.outline(), std::string("the message cannot be read: ") + error.what());
    return std::nullopt;
  } catch (const std::exception& error) {
    // Memory ran out for the message's tree, say: what it is cannot be told.
    respondError(nullptr, ErrorCode::InternalError, std::string("the message cannot be read: ") + error.what());
    return std::nullopt;
  }
  if (!message.is_object()) {
    respondError(nullptr, ErrorCode::InvalidRequest, "a message is a JSON object");
    return std::nullopt;
  }
  const auto id = message.find("id");
  // An explicit null id is refused here too; only a message with no id member at all counts as a
  // notification.
  if (id != message.end() && !id->is_string() && !id->is_number_integer()) {
    respondError(nullptr, ErrorCode::InvalidRequest, "a request's id is a whole number or a string");
    return std::nullopt;
  }
  const bool request = id != message.end();
  const json requestId = request ? *id : json(nullptr);
  const auto method = message.find("method");
  if (method == message.end()) {
    // An answer to the client's own request: the server sends none, so it has nothing to match.
    if (request && (message.contains("result") || message.contains("error"))) return std::nullopt;
    respondError(requestId, ErrorCode::InvalidRequest, "a message names its method");
    return std::nullopt;
  }
  if (!method->is_string()) {
    respondError(requestId, ErrorCode::InvalidRequest, "a message's method is a string");
    return std::nullopt;
  }
  const auto& name = method->get_ref<const std::string&>();
  const auto found = message.find("params");
  // Moving the params out spares a copy of a whole document's text. `name` refers to another
  // member of `message`, so it stays valid.
  json params = found != message.end() ? std::move(*found) : json::object();

  // Tested before the stage and the id, so exit works at any time and is never answered: status 0
  // after shutdown, 1 otherwise.
  if (name == "exit") return stage_ == Stage::ShutDown ? 0 : 1;
  if (!request) {
    if (stage_ != Stage::Running) return std::nullopt;  // dropped, as the protocol asks
    try {
      notice(name, std::move(params));
    } catch (const std::exception& error) {
      log(name + ": " + error.what());
    }
    return std::nullopt;
  }
  if (stage_ == Stage::Uninitialized && name != "initialize") {
    respondError(requestId, ErrorCode::ServerNotInitialized, name + ": the server takes initialize first");
    return std::nullopt;
  }
  if (stage_ == Stage::ShutDown) {
    respondError(requestId, ErrorCode::InvalidRequest, name + ": the server is shut down and takes only exit");
    return std::nullopt;
  }
  std::optional<Result> result;
  try {
    // The result is made in full before any of the answer is written, so a failure here can still
    // be sent as an error. Writing happens outside the try: a failure there leaves through the
    // caller rather than starting a second answer to the same id.
    result.emplace(answer(name, params));
  } catch (const ProtocolError& error) {
    respondError(requestId, error.code(), name + ": " + error.what());
    return std::nullopt;
  } catch (const std::exception& error) {
    respondError(requestId, ErrorCode::InternalError, name + ": " + error.what());
    return std::nullopt;
  }
  respond(requestId, *result);
  return std::nullopt;
}

// Reached only while the server runs, or for the first initialize; handle turns away the other
// cases. A string result is finished JSON text, which respond copies in unchanged.
Session::Result Session::answer(const std::string& method, const json& params) {
  if (method == "initialize") {
    if (stage_ == Stage::Running) throw ProtocolError(ErrorCode::InvalidRequest, "the server is initialized already");
    return initialize(params).dump();
  }
  if (method == "shutdown") {
    // From here on handle refuses every request and drops every notification but exit.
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

// Takes the params by value so that didOpen can hand the document's text on without a copy.
// Whatever is thrown here is caught in handle and logged.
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
  // Stays fixed from here on, as a second initialize is refused; positions of both sides are thus
  // counted in the units announced in this answer.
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
  // A usable id gets the error. A method without an id marks a notification, which must not be
  // answered, so it is only logged. Anything else, such as an id of 2.5 or one too long to keep,
  // is answered under a null id.
  if (const std::optional<json> id = outline.id()) {
    respondError(*id, ErrorCode::InvalidRequest, message);
  } else if (outline.namesMethod() && !outline.hasId()) {
    log(message);
  } else {
    respondError(nullptr, ErrorCode::InvalidRequest, message);
  }
}

// Writes the envelope around the result as raw text, so that edits go straight into the frame
// without a JSON tree being built for them first.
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

// Invalid bytes are replaced because the library's strict default would throw, and the error or
// log message would be lost.
void Session::send(const json& message) {
  // A text from the client is UTF-8 once parsed; an error's own text may quote other bytes.
  const std::string text = message.dump(-1, ' ', false, json::error_handler_t::replace);
  writeFrame(out_, [&](JsonText& out) { out.raw(text); });
}

}  // namespace tamrin::lsp
