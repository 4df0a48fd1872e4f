// The documents that the client has opened, kept in step with its changes. A document that
// grew beyond what the server formats, or whose change could not be applied, stays open without
// its text, and a request on it fails with the reason, until a change gives its whole text again.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "position_encoding.h"
#include "text_document.h"

namespace tamrin::lsp {

// The most text a document may hold to be formatted: a module the run works on in memory.
inline constexpr std::size_t kMaxDocumentBytes = std::size_t{64} << 20;
static_assert(kMaxDocumentBytes <= TextDocument::kMaxBytes);

class OpenDocuments {
public:
  // The params of textDocument/didOpen, didChange and didClose. A change is applied or leaves its
  // document without text; ProtocolError (InvalidParams) names what the params lack, and
  // (RequestFailed) a document that is not open, both for the client's log.
  void open(nlohmann::json params);
  void change(const nlohmann::json& params, PositionEncoding encoding);
  void close(const nlohmann::json& params);

  // The text of an open document; throws ProtocolError (RequestFailed) when it is not open or
  // has no text, saying why.
  const TextDocument& text(const std::string& uri) const;

private:
  struct Document {
    std::optional<TextDocument> text;
    std::string unavailable;  // why there is no text
  };

  static Document fromText(std::string text);
  Document& find(const std::string& uri);

  std::unordered_map<std::string, Document> documents_;
};

}  // namespace tamrin::lsp
