// Feeds arbitrary bytes to the language server as its input stream: whatever they hold, the
// server ends with status 0 or 1, and what it wrote is a run of well-framed messages, each a JSON
// object of the protocol's version.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lsp/language_server.h"

namespace {

void checkMessages(std::string_view output) {
  constexpr std::string_view kPrefix = "Content-Length: ";
  while (!output.empty()) {
    if (!output.starts_with(kPrefix)) std::abort();
    const std::size_t headerEnd = output.find("\r\n\r\n");
    if (headerEnd == std::string_view::npos) std::abort();
    const std::size_t length = std::stoul(std::string(output.substr(kPrefix.size(), headerEnd - kPrefix.size())));
    const std::string_view body = output.substr(headerEnd + 4);
    if (body.size() < length) std::abort();
    const nlohmann::json message = nlohmann::json::parse(body.substr(0, length), nullptr, false);
    if (!message.is_object() || message.value("jsonrpc", "") != "2.0") std::abort();
    output = body.substr(length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out;
  std::ostringstream err;
  const int status = tamrin::lsp::runLanguageServer(in, out, err);
  if (status != 0 && status != 1) std::abort();
  checkMessages(out.str());
  return 0;
}
