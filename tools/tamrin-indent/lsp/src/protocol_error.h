// The error codes the server answers with, and the failure of a message that carries one.
#pragma once

#include <stdexcept>
#include <string>

namespace tamrin::lsp {

enum class ErrorCode : int {
  ParseError = -32700,
  InvalidRequest = -32600,
  MethodNotFound = -32601,
  InvalidParams = -32602,
  InternalError = -32603,
  ServerNotInitialized = -32002,
  RequestFailed = -32803,
};

class ProtocolError : public std::runtime_error {
public:
  ProtocolError(ErrorCode code, const std::string& message) : std::runtime_error(message), code_(code) {}

  ErrorCode code() const { return code_; }

private:
  ErrorCode code_;
};

}  // namespace tamrin::lsp
