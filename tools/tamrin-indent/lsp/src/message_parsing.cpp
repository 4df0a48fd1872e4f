#include "message_parsing.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "utf8_text/append_utf8.h"

namespace tamrin::lsp {
namespace {

using nlohmann::json;

// A string value at least this long (in the body) is decoded apart; a shorter one costs the
// library little.
constexpr std::size_t kLongString = 4096;

unsigned hexValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return 16;
}

// The four hexadecimal digits at `p`, or none.
std::optional<char32_t> fourHex(const char* p) {
  char32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const unsigned digit = hexValue(p[i]);
    if (digit == 16) return std::nullopt;
    value = (value << 4) | digit;
  }
  return value;
}

// The length of the well-formed UTF-8 character at `p` (RFC 3629: no overlong form, no
// surrogate, nothing beyond U+10FFFF), or 0.
std::size_t utf8Length(const unsigned char* p, const unsigned char* end) {
  const unsigned lead = p[0];
  std::size_t length = 0;
  unsigned low = 0x80;
  unsigned high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (static_cast<std::size_t>(end - p) < length) return 0;
  if (p[1] < low || p[1] > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (p[i] < 0x80 || p[i] > 0xBF) return 0;
  }
  return length;
}

// Whether none of the eight bytes at `p` is a control character, a quote, a backslash or beyond
// ASCII.
bool plainAscii(const char* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  const auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  const std::uint64_t below0x20 = (word - 0x20 * kOnes) & ~word & kHighs;
  return ((word & kHighs) | below0x20 | hasZero(word ^ ('"' * kOnes)) | hasZero(word ^ ('\\' * kOnes))) == 0;
}

// The text of the JSON string between `begin` and `end` (the quotes left out), or none when it
// is not valid: the library then says what is wrong with it.
std::optional<std::string> decodeString(const char* begin, const char* end) {
  std::string out;
  out.reserve(static_cast<std::size_t>(end - begin));
  const char* p = begin;
  while (p < end) {
    // The run of bytes that stand for themselves, eight at a time while they are plain ASCII.
    const char* run = p;
    while (end - p >= 8 && plainAscii(p)) p += 8;
    while (p < end) {
      const auto byte = static_cast<unsigned char>(*p);
      if (byte < 0x20 || byte == '\\' || byte == '"') break;
      if (byte < 0x80) {
        ++p;
        continue;
      }
      const std::size_t length =
          utf8Length(reinterpret_cast<const unsigned char*>(p), reinterpret_cast<const unsigned char*>(end));
      if (length == 0) return std::nullopt;
      p += length;
    }
    out.append(run, static_cast<std::size_t>(p - run));
    if (p == end) break;
    if (*p != '\\' || end - p < 2) return std::nullopt;
    const char escaped = p[1];
    p += 2;
    switch (escaped) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        if (end - p < 4) return std::nullopt;
        std::optional<char32_t> unit = fourHex(p);
        p += 4;
        if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF)) return std::nullopt;
        char32_t code = *unit;
        if (code >= 0xD800 && code <= 0xDBFF) {
          // The high half of a pair; the low half follows as an escape of its own.
          if (end - p < 6 || p[0] != '\\' || p[1] != 'u') return std::nullopt;
          const std::optional<char32_t> lowHalf = fourHex(p + 2);
          if (!lowHalf || *lowHalf < 0xDC00 || *lowHalf > 0xDFFF) return std::nullopt;
          p += 6;
          code = 0x10000 + ((code - 0xD800) << 10) + (*lowHalf - 0xDC00);
        }
        utf8_text::appendUtf8(out, code);
        break;
      }
      default: return std::nullopt;
    }
  }
  return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The body with every long string value that is valid replaced by "", and those values' texts
// with their places among the string values, in order.
struct LiftedStrings {
  std::string rest;
  std::vector<std::pair<std::size_t, std::string>> values;
};

LiftedStrings liftLongStrings(std::string& body) {
  LiftedStrings lifted;
  const char* const data = body.data();
  const char* const end = data + body.size();
  const char* copied = data;
  std::size_t ordinal = 0;
  for (const char* p = data;;) {
    const auto* open = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
    if (open == nullptr) break;
    // The closing quote: the first one after an even number of backslashes.
    const char* close = open + 1;
    for (;;) {
      close = static_cast<const char*>(std::memchr(close, '"', static_cast<std::size_t>(end - close)));
      if (close == nullptr) break;
      std::size_t backslashes = 0;
      while (close - backslashes > open + 1 && close[-1 - static_cast<std::ptrdiff_t>(backslashes)] == '\\') {
        ++backslashes;
      }
      if (backslashes % 2 == 0) break;
      ++close;
    }
    if (close == nullptr) break;  // not JSON: the library says so
    const char* after = close + 1;
    while (after < end && isBlank(*after)) ++after;
    const bool key = after < end && *after == ':';
    if (!key) {
      if (close - open - 1 >= static_cast<std::ptrdiff_t>(kLongString)) {
        if (std::optional<std::string> text = decodeString(open + 1, close)) {
          lifted.rest.append(copied, static_cast<std::size_t>(open - copied));
          lifted.rest += "\"\"";
          copied = close + 1;
          lifted.values.emplace_back(ordinal, std::move(*text));
        }
      }
      ++ordinal;
    }
    p = close + 1;
  }
  if (lifted.values.empty()) {
    lifted.rest = std::move(body);
  } else {
    lifted.rest.append(copied, static_cast<std::size_t>(end - copied));
  }
  return lifted;
}

// Thrown from the parser's callback, before anything of the message is known.
struct TooDeep : std::exception {};

}  // namespace

json parseMessage(std::string body) {
  LiftedStrings lifted = liftLongStrings(body);
  body = std::string();  // what it held is in `lifted` now
  std::size_t ordinal = 0;
  std::size_t next = 0;
  const auto restore = [&](int depth, json::parse_event_t event, json& parsed) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        static_cast<std::size_t>(depth) >= kMaxNesting) {
      throw TooDeep{};
    }
    if (event == json::parse_event_t::value && parsed.is_string()) {
      if (next < lifted.values.size() && lifted.values[next].first == ordinal) {
        parsed = std::move(lifted.values[next].second);
        ++next;
      }
      ++ordinal;
    }
    return true;
  };
  std::string why;
  try {
    return json::parse(lifted.rest, restore);
  } catch (const json::parse_error&) {
    throw;
  } catch (const json::exception& error) {
    why = error.what();
  } catch (const TooDeep&) {
    why = "objects and arrays are nested more than " + std::to_string(kMaxNesting) + " deep";
  }
  // The long strings taken out are no id: what is left tells the id as the whole would.
  MessageOutline outline;
  outline.feed(lifted.rest);
  throw UnreadableMessage(why, std::move(outline));
}

}  // namespace tamrin::lsp
