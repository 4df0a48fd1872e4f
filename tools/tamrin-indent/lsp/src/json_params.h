// The members that methods read from their params: one that is missing or of another type is a
// ProtocolError (InvalidParams) that names it.
#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "text_document.h"

namespace tamrin::lsp {

struct Range {
  Position start;
  Position end;
};

const nlohmann::json& objectAt(const nlohmann::json& parent, const char* name);
nlohmann::json& objectAt(nlohmann::json& parent, const char* name);
const nlohmann::json& arrayAt(const nlohmann::json& parent, const char* name);
const std::string& stringAt(const nlohmann::json& parent, const char* name);
// Moves the string out rather than copying it: a document's text may be many megabytes.
std::string takeStringAt(nlohmann::json& parent, const char* name);
std::size_t unsignedAt(const nlohmann::json& parent, const char* name);
Position positionAt(const nlohmann::json& parent, const char* name);
Range rangeAt(const nlohmann::json& parent, const char* name);
// params.textDocument.uri, which every document method names.
const std::string& documentUri(const nlohmann::json& params);

}  // namespace tamrin::lsp
