// What the first level of a message says of it, read as its bytes pass and without keeping them:
// its id and whether it names a method. A message that the server cannot read whole (one beyond
// the size it reads, or JSON that the library cannot hold) still gets its answer under its id.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tamrin::lsp {

class MessageOutline {
public:
  // The next bytes of the message.
  void feed(std::string_view bytes);

  // The id of an object whose "id" is a string or a whole number, as a request's is.
  std::optional<nlohmann::json> id() const;
  // Whether the object has an "id" member, of any value: it is no notification then.
  bool hasId() const { return hasId_; }
  // Whether the object has a "method" member.
  bool namesMethod() const { return namesMethod_; }

private:
  void take(char c);

  // Beyond these lengths a key is none of the two looked for, and an id is not kept.
  static constexpr std::size_t kMaxKey = 8;
  static constexpr std::size_t kMaxId = 256;

  enum class Place { BeforeObject, Elsewhere, Key, AfterKey, IdValue, Broken };

  Place place_ = Place::BeforeObject;
  std::size_t depth_ = 0;
  bool expectingKey_ = false;
  bool inString_ = false;
  bool escaped_ = false;
  std::string key_;
  std::string id_;  // the id's JSON text as it came
  bool idComplete_ = false;
  bool idTooLong_ = false;
  bool hasId_ = false;
  bool namesMethod_ = false;
};

}  // namespace tamrin::lsp
