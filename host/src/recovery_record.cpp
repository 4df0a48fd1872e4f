/*
 * Turns a RecoveryRecord into the bytes of a recovery file and back. encodeRecord appends the
 * parts in a fixed order and ends with a hash of what it has written; decodeRecord takes the same
 * parts in the same order through one Reader, whose position only moves forward. The helpers work
 * on views into the caller's bytes, and a part that does not fit ends the decoding with a
 * RecoveryError thrown by Reader::fail. Both directions share the name tables but not the layout,
 * so a change of format must be made in both functions.
 */
#include "recovery_record.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <utility>
#include <vector>

#include "recovery_error.h"

namespace atelier::recovery {
namespace {

constexpr std::string_view kFormat = "atelier-recovery";
// Compared as a whole word: after a change here, files already on disk are refused as
// UnknownVersion.
constexpr std::string_view kVersion = "1";
constexpr int kHexDigits = 16;
constexpr int kHexBase = 16;

// These names are stored in the files and matched exactly, so renaming one makes older files fail
// with UnknownName.
constexpr std::array<std::pair<TextEncoding, std::string_view>, 3> kEncodings{{
    {TextEncoding::Utf8, "utf-8"},
    {TextEncoding::Utf8WithByteOrderMark, "utf-8-bom"},
    {TextEncoding::Windows1252, "windows-1252"},
}};
constexpr std::array<std::pair<LineEnds, std::string_view>, 2> kLineEnds{{
    {LineEnds::Lf, "lf"},
    {LineEnds::CrLf, "crlf"},
}};

// A value missing from the table gets the first entry's name, so a new enumerator needs its own
// entry here.
template <typename Enum, std::size_t N>
std::string_view nameOf(const std::array<std::pair<Enum, std::string_view>, N>& names, Enum value) {
  for (const auto& [known, name] : names) {
    if (known == value) return name;
  }
  return names.front().second;
}

// Fills from the right and leaves the leading zeros: 31 gives 'f', then '1', hence
// "000000000000001f". number() insists on this full width.
std::string hex(std::uint64_t value) {
  std::string digits(kHexDigits, '0');
  for (int i = kHexDigits - 1; i >= 0 && value != 0; --i, value /= kHexBase)
    digits[static_cast<std::size_t>(i)] = "0123456789abcdef"[value % kHexBase];
  return digits;
}

// Reads the parts of a recovery file in order, each failure a RecoveryError saying where.
class Reader {
public:
  // Copies nothing: the bytes must outlive the reader and the views it hands out.
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  std::size_t offset() const { return at_; }
  bool atEnd() const { return at_ == bytes_.size(); }

  // The next line, without its line feed; a file cut before one is refused.
  std::string_view line(RecordPart part) {
    // The last line needs its line feed too, so a file that lost only its final byte is reported
    // as cut.
    const std::size_t end = bytes_.find('\n', at_);
    if (end == std::string_view::npos) fail(Damage::Cut, part);
    const std::string_view text = bytes_.substr(at_, end - at_);
    at_ = end + 1;
    return text;
  }

  // `length` bytes as they are, then a line feed.
  std::string_view block(std::size_t length, RecordPart part) {
    // Compares before subtracting, because a huge length would wrap around in unsigned arithmetic.
    // With 6 bytes left, a length of 5 passes and leaves one for the line feed; a length of 6 is a
    // cut.
    if (bytes_.size() - at_ < length || bytes_.size() - at_ - length < 1) fail(Damage::Cut, part);
    const std::string_view text = bytes_.substr(at_, length);
    at_ += length;
    if (bytes_[at_] != '\n') fail(Damage::WrongLength, part);
    ++at_;
    return text;
  }

  // Copies `found`, since the exception outlives the bytes that the view points into.
  [[noreturn]] static void fail(Damage damage, RecordPart part = RecordPart::Header, std::string_view found = {}) {
    RecoveryFailureDetails details;
    details.damage = damage;
    details.part = part;
    details.found = std::string(found);
    throw RecoveryError(RecoveryFailure::Damaged, std::move(details));
  }

private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Two spaces in a row give an empty word, and an empty line gives one empty word. The callers'
// exact word counts thus refuse stray spaces.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> found;
  for (std::size_t at = 0; at <= line.size();) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    found.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return found;
}

template <typename Number>
Number number(std::string_view text, RecordPart part, int base = 10) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // Refuses an overflow, trailing characters ("12x" stops before the 'x') and a hash shorter or
  // longer than 16 digits.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      (base == kHexBase && text.size() != kHexDigits))
    Reader::fail(Damage::NotANumber, part, text);
  return value;
}

// "key=VALUE" with `key` as expected.
std::string_view valueOf(std::string_view word, std::string_view key) {
  if (word.size() <= key.size() || word.substr(0, key.size()) != key || word[key.size()] != '=')
    Reader::fail(Damage::DamagedLine, RecordPart::Header);
  return word.substr(key.size() + 1);
}

template <typename Enum, std::size_t N>
Enum named(const std::array<std::pair<Enum, std::string_view>, N>& names, std::string_view text, RecordPart part) {
  for (const auto& [value, name] : names) {
    if (name == text) return value;
  }
  Reader::fail(Damage::UnknownName, part, text);
}

}  // namespace

std::string encodeRecord(const RecoveryRecord& record) {
  std::string out;
  // The 256 bytes are room for the fixed words, numbers and hashes; a longer result would merely
  // reallocate.
  out.reserve(record.text.size() + (record.path ? record.path->size() : 0) + 256);
  out.append(kFormat).append(" ").append(kVersion);
  // An empty path is written as "path=0" and a blank line, which stays distinct from "-" for no
  // path.
  out.append(" path=").append(record.path ? std::to_string(record.path->size()) : "-");
  out.append(" text=").append(std::to_string(record.text.size())).append("\n");
  if (record.path) out.append(*record.path).append("\n");
  if (const std::optional<environment::FileIdentity>& id = record.identity) {
    out.append("identity ")
        .append(std::to_string(id->device))
        .append(" ")
        .append(std::to_string(id->inode))
        .append(" ")
        .append(std::to_string(id->size))
        .append(" ")
        .append(std::to_string(id->modifiedNs))
        .append(" ")
        .append(std::to_string(id->changedNs))
        .append(" ")
        .append(hex(id->hash))
        .append("\n");
  } else {
    out.append("identity none\n");
  }
  out.append("encoding ").append(nameOf(kEncodings, record.encoding));
  out.append(" line-ends ").append(nameOf(kLineEnds, record.lineEnds)).append("\n");
  out.append(record.text).append("\n");
  // Taken before "check " is appended, so the hash covers everything up to the line feed after the
  // text.
  const std::uint64_t check = environment::hashOfBytes(out);
  out.append("check ").append(hex(check)).append("\n");
  return out;
}

RecoveryRecord decodeRecord(std::string_view bytes) {
  Reader reader(bytes);
  RecoveryRecord record;
  const std::vector<std::string_view> header = words(reader.line(RecordPart::Header));
  if (header.empty() || header[0] != kFormat) Reader::fail(Damage::NotARecoveryFile);
  if (header.size() != 4 || header[1] != kVersion) Reader::fail(Damage::UnknownVersion);
  const std::string_view pathLength = valueOf(header[2], "path");
  // Read ahead of the path block, so a bad text length is reported before any block is taken.
  const auto textLength = number<std::size_t>(valueOf(header[3], "text"), RecordPart::TextLength);
  // Taking the path by its length lets it contain spaces or line feeds.
  if (pathLength != "-")
    record.path = std::string(reader.block(number<std::size_t>(pathLength, RecordPart::PathLength), RecordPart::Path));

  const std::vector<std::string_view> identity = words(reader.line(RecordPart::IdentityLine));
  // Nothing to do: the record starts without an identity.
  if (identity.size() == 2 && identity[0] == "identity" && identity[1] == "none") {
  } else if (identity.size() == 7 && identity[0] == "identity") {
    environment::FileIdentity& id = record.identity.emplace();
    id.device = number<std::uint64_t>(identity[1], RecordPart::Device);
    id.inode = number<std::uint64_t>(identity[2], RecordPart::Inode);
    id.size = number<std::int64_t>(identity[3], RecordPart::Size);
    // The signed type accepts a minus sign, which a size cannot have; the two times may be
    // negative.
    if (id.size < 0) Reader::fail(Damage::NotANumber, RecordPart::Size, identity[3]);
    id.modifiedNs = number<std::int64_t>(identity[4], RecordPart::ModificationTime);
    id.changedNs = number<std::int64_t>(identity[5], RecordPart::ChangeTime);
    id.hash = number<std::uint64_t>(identity[6], RecordPart::Hash, kHexBase);
  } else {
    Reader::fail(Damage::DamagedLine, RecordPart::IdentityLine);
  }

  const std::vector<std::string_view> encoding = words(reader.line(RecordPart::EncodingLine));
  if (encoding.size() != 4 || encoding[0] != "encoding" || encoding[2] != "line-ends")
    Reader::fail(Damage::DamagedLine, RecordPart::EncodingLine);
  record.encoding = named(kEncodings, encoding[1], RecordPart::Encoding);
  record.lineEnds = named(kLineEnds, encoding[3], RecordPart::LineEnds);
  record.text = std::string(reader.block(textLength, RecordPart::Text));

  // Must be noted before the check line is read, as reading it moves the offset past the bytes
  // that were hashed.
  const std::size_t checked = reader.offset();
  const std::vector<std::string_view> check = words(reader.line(RecordPart::CheckLine));
  if (check.size() != 2 || check[0] != "check") Reader::fail(Damage::DamagedLine, RecordPart::CheckLine);
  if (number<std::uint64_t>(check[1], RecordPart::Check, kHexBase) !=
      environment::hashOfBytes(bytes.substr(0, checked)))
    Reader::fail(Damage::CheckDoesNotMatch);
  // The hash does not cover what follows the check line, so extra bytes need this test of their
  // own.
  if (!reader.atEnd()) Reader::fail(Damage::BytesAfterCheck);
  return record;
}

bool RecoveryRecord::operator==(const RecoveryRecord& other) const {
  // Presence is compared first, so that the other identity is dereferenced only when both exist.
  const bool sameIdentity =
      identity.has_value() == other.identity.has_value() &&
      (!identity || (identity->looksUnchanged(*other.identity) && identity->sameContent(*other.identity)));
  return path == other.path && sameIdentity && encoding == other.encoding && lineEnds == other.lineEnds &&
         text == other.text;
}

}  // namespace atelier::recovery
