/*
 * Reads members out of parsed params and hands them back typed, by reference into the caller's
 * JSON where they may be large. The readers go through memberAt, which checks presence and type
 * first, so the conversions that follow it cannot meet another type. Positions and ranges are read
 * from the nested object down, so an error names the innermost member that failed.
 */
#include "json_params.h"

#include <utility>

#include "protocol_error.h"

namespace tamrin::lsp {
namespace {

using nlohmann::json;

// `isType` points to one of json's own type tests. The reference returned lives only as long as
// `parent` does.
const json& memberAt(const json& parent, const char* name, bool (json::*isType)() const noexcept, const char* type) {
  if (parent.is_object()) {
    const auto member = parent.find(name);
    if (member != parent.end() && ((*member).*isType)()) return *member;
  }
  throw ProtocolError(ErrorCode::InvalidParams, std::string("\"") + name + "\" must be " + type);
}

}  // namespace

const json& objectAt(const json& parent, const char* name) {
  return memberAt(parent, name, &json::is_object, "an object");
}

// The member found by the const lookup belongs to `parent`, which is not const.
json& objectAt(json& parent, const char* name) { return const_cast<json&>(objectAt(std::as_const(parent), name)); }

const json& arrayAt(const json& parent, const char* name) {
  return memberAt(parent, name, &json::is_array, "an array");
}

const std::string& stringAt(const json& parent, const char* name) {
  return memberAt(parent, name, &json::is_string, "a string").get_ref<const std::string&>();
}

// The member stays in `parent` as a moved-from string, so its siblings can still be read.
std::string takeStringAt(json& parent, const char* name) {
  return std::move(const_cast<std::string&>(stringAt(std::as_const(parent), name)));
}

// A parsed 3 is held as unsigned; -1 and 3.0 are not, so both are refused.
std::size_t unsignedAt(const json& parent, const char* name) {
  return memberAt(parent, name, &json::is_number_unsigned, "a whole number, 0 or more").get<std::size_t>();
}

Position positionAt(const json& parent, const char* name) {
  const json& position = objectAt(parent, name);
  return {unsignedAt(position, "line"), unsignedAt(position, "character")};
}

Range rangeAt(const json& parent, const char* name) {
  const json& range = objectAt(parent, name);
  return {positionAt(range, "start"), positionAt(range, "end")};
}

const std::string& documentUri(const json& params) { return stringAt(objectAt(params, "textDocument"), "uri"); }

}  // namespace tamrin::lsp
