// The text form of the registry: sections "[class {id}]", "[progid Name]",
// "[typelib {id} major.minor]" and "[key Path]", each followed by lines "name = value", where a
// value is a quoted string with backslash escapes or a decimal 32-bit number; and the records'
// edits: a key's values, and one registry laid over another. The file opens with a comment line
// naming its format and closes with one counting its records, so that a file cut anywhere,
// even at a line's end, is refused rather than read as a shorter registry; being comments, both
// are skipped by readers that came before them. A file without the opening line is of that
// earlier format and has no closing line to check.
#include "automation/registry.h"

#include <algorithm>
#include <charconv>

#include "automation/status.h"

namespace automation {

// Folds just the ASCII letters, whatever the locale; other bytes compare by their unsigned value.
// When one text is the start of the other, the shorter sorts first: "Alpha" and "alphabet" agree
// for five characters, then 5 < 8 decides.
bool NoCaseLess::operator()(std::string_view a, std::string_view b) const noexcept {
  const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const int x = lower(static_cast<unsigned char>(a[i]));
    const int y = lower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

bool noCaseEqual(std::string_view a, std::string_view b) noexcept { return !NoCaseLess{}(a, b) && !NoCaseLess{}(b, a); }

// The characters a name may hold without quotes. Both nameText and the parser's readName use this
// test, so what is written bare is read back whole.
static bool isBareNameChar(char c) noexcept {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
}

static bool hasControl(std::string_view text) noexcept {
  // The characters are taken as unsigned, because where char is signed a byte from 0x80 up would
  // be negative and pass for a control character.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

// Escapes whatever would end the quoted text or its line. Other control characters become \x with
// exactly two digits, as readQuoted expects: byte 0x1B gives digits 1 and B. Bytes from 0x80 up
// are written unchanged, so UTF-8 text stays as it is.
static std::string quoted(std::string_view text) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\x";
          out += digits[c >> 4];
          out += digits[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + '"';
}

static std::string nameText(std::string_view name) {
  // An empty name is not bare: it is written as "", since readName refuses a name without
  // characters.
  bool bare = !name.empty();
  for (char c : name) bare = bare && isBareNameChar(c);
  return bare ? std::string(name) : quoted(name);
}

// The quotes carry the type: the string 5 is written in quotes and the number 5 without, so each
// is read back as what it was.
static std::string valueText(const RegistryValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return quoted(*s);
  return std::to_string(std::get<std::uint32_t>(value));
}

namespace {
// Shared by format() and the parser. The opening line is compared in full, so any change to it
// makes existing files count as the earlier format, without a check of their end.
constexpr std::string_view formatLine = "# automation registry, format 2";
constexpr std::string_view closingStart = "# end of the registry: ";
constexpr std::string_view closingEnd = " records";
}  // namespace

std::string RegistryData::format() const {
  std::string out(formatLine);
  out +=
      "\n# Classes, programmatic identifiers, type libraries and keys, written by the automation layer;\n"
      "# every change replaces the whole file.\n";
  for (const auto& [clsid, record] : classes) {
    out += "\n[class " + clsid.toString() + "]\n";
    out += "library = " + quoted(record.library) + "\n";
    out += "threading = " + quoted(record.threading) + "\n";
  }
  for (const auto& [progId, clsid] : progIds)
    out += "\n[progid " + progId + "]\nclass = " + quoted(clsid.toString()) + "\n";
  for (const auto& [key, library] : typeLibraries) {
    out += "\n[typelib " + key.libid.toString() + ' ' + std::to_string(key.major) + '.' + std::to_string(key.minor) +
           "]\n";
    out += "library = " + quoted(library) + "\n";
  }
  for (const auto& [path, values] : keys) {
    // The path is written without escapes. setValue keeps control characters out, so it cannot
    // break the line, and a ']' within it does no harm because the parser strips only the last
    // one.
    out += "\n[key " + path + "]\n";
    for (const auto& [name, value] : values) out += nameText(name) + " = " + valueText(value) + "\n";
  }
  // Counts sections, not values: two classes, two programmatic identifiers and a type library make
  // 5 records. checkClosingLine must add up the same four maps, or files written here would be
  // refused.
  const std::size_t records = classes.size() + progIds.size() + typeLibraries.size() + keys.size();
  out += "\n";
  out.append(closingStart).append(std::to_string(records)).append(closingEnd) += "\n";
  return out;
}

void RegistryData::setValue(const std::string& key, const std::string& name, RegistryValue value) {
  // Checked before keys[key] below, which would otherwise create the key even though the call
  // fails.
  if (key.empty() || hasControl(key) || key.front() == ' ' || key.back() == ' ')
    throw Error(code::badRegistration, Failure::badRegistryKey, {.name = key});
  KeyValues& values = keys[key];
  for (auto& [existing, old] : values) {
    if (!noCaseEqual(existing, name)) continue;
    // Only the value is replaced; the name keeps its first spelling and its place in the list.
    old = std::move(value);
    return;
  }
  values.emplace_back(name, std::move(value));
}

// Null means that either the key or the value is absent. The pointer leads into the stored values,
// so it must not be kept across a change to that key.
const RegistryValue* RegistryData::value(std::string_view key, std::string_view name) const {
  const auto it = keys.find(key);
  if (it == keys.end()) return nullptr;
  for (const auto& [existing, v] : it->second)
    if (noCaseEqual(existing, name)) return &v;
  return nullptr;
}

// Records of `over` replace those with the same name, but keys are merged value by value: A = 1
// and B = 2 overlaid with b = 3 gives A = 1 and B = 3.
void RegistryData::overlay(const RegistryData& over) {
  for (const auto& [clsid, record] : over.classes) classes[clsid] = record;
  for (const auto& [progId, clsid] : over.progIds) progIds[progId] = clsid;
  for (const auto& [key, library] : over.typeLibraries) typeLibraries[key] = library;
  for (const auto& [path, values] : over.keys) {
    keys[path];  // a key without values is a record too
    for (const auto& [name, value] : values) setValue(path, name, value);
  }
}

namespace {

// Reads one registry file, line by line; every fault names the file and the line.
class Parser {
public:
  // Keeps a view of the text and a reference to the file name, so both must outlive the parser.
  Parser(std::string_view text, const std::string& fileName) : text_(text), fileName_(fileName) {}

  RegistryData run() {
    // Must match to the byte: a first line ending in a carriage return does not count as format 2.
    const bool counted = text_.substr(0, text_.find('\n')) == formatLine;
    // A file holding just "# auto" would otherwise pass as a comment and be read as an empty
    // registry. A file with no bytes at all is accepted as an empty one.
    if (!counted && !text_.empty() && text_.size() < formatLine.size() && formatLine.substr(0, text_.size()) == text_)
      cutShort();  // the opening line itself is cut
    std::string_view last;
    while (nextLine()) {
      std::string_view line = trim(line_);
      // Remembers comments too, because the closing line is one.
      if (!line.empty()) last = line;
      if (line.empty() || line.front() == '#') continue;
      if (line.front() == '[') {
        openSection(line);
      } else {
        readValue(line);
      }
    }
    // A section is stored when the next one opens, so the last must be closed here, before the
    // records are counted.
    closeSection();
    if (counted) checkClosingLine(last);
    return std::move(data_);
  }

private:
  enum class Kind { None, Class, ProgId, TypeLibrary, Key };

  [[noreturn]] void cutShort() const {
    throw Error(code::registryError, Failure::registryNotClosed,
                {.file = fileName_, .detail = std::string(closingStart) + "N" + std::string(closingEnd)});
  }

  // The closing line of a file of format 2: the last, ended by a line feed, counting the records.
  void checkClosingLine(std::string_view last) const {
    const std::size_t records =
        data_.classes.size() + data_.progIds.size() + data_.typeLibraries.size() + data_.keys.size();
    // The final line feed is required so that a file cut just before it is refused too. The size
    // test demands at least one character between the fixed parts and keeps the last substr within
    // bounds: 23 + 1 + 8 = 32 characters for a one-digit count.
    const bool closed = !text_.empty() && text_.back() == '\n' && last.substr(0, closingStart.size()) == closingStart &&
                        last.size() > closingStart.size() + closingEnd.size() &&
                        last.substr(last.size() - closingEnd.size()) == closingEnd;
    if (!closed) cutShort();
    const std::string_view count =
        last.substr(closingStart.size(), last.size() - closingStart.size() - closingEnd.size());
    std::size_t n = 0;
    const auto r = std::from_chars(count.data(), count.data() + count.size(), n);
    // The count must be digits to its end, so "5x" is refused even when five records were read.
    if (r.ec != std::errc() || r.ptr != count.data() + count.size() || n != records)
      throw Error(code::registryError, Failure::registryMiscounted,
                  {.file = fileName_, .name = std::string(count), .count = static_cast<std::int64_t>(records)});
  }

  // `problem` at the current line, with the file and the line set in `parameters`.
  [[noreturn]] void fail(Failure problem, FailureParameters parameters = {}) const {
    parameters.file = fileName_;
    parameters.number = static_cast<std::int64_t>(lineNumber_);
    throw Error(code::registryError, problem, std::move(parameters));
  }

  bool nextLine() {
    if (position_ >= text_.size()) return false;
    const std::size_t end = text_.find('\n', position_);
    const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
    line_ = text_.substr(position_, stop - position_);
    // Steps over the line feed and may pass the end of the text, hence the >= above. A line feed
    // at the very end yields no extra empty line.
    position_ = stop + 1;
    ++lineNumber_;
    return true;
  }

  static std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
  }

  Guid guidOf(std::string_view text) const {
    const auto g = Guid::parse(text);
    if (!g) fail(Failure::lineNotAnIdentifier, {.name = std::string(text)});
    return *g;
  }

  void openSection(std::string_view line) {
    // Comes first, because it stores the previous section from name_, clsid_ and values_, which
    // are overwritten below.
    closeSection();
    // After this test the line has both brackets, so size() - 2 cannot wrap around; a lone "["
    // fails here.
    if (line.back() != ']') fail(Failure::sectionHeaderUnclosed);
    const std::string_view inner = line.substr(1, line.size() - 2);
    // Splits at the first blank only, so the name may hold more: "[typelib {id} 1.0]" gives the
    // name "{id} 1.0".
    const std::size_t blank = inner.find(' ');
    if (blank == std::string_view::npos || blank + 1 >= inner.size()) fail(Failure::sectionHeaderMalformed);
    const std::string_view kind = inner.substr(0, blank);
    const std::string_view name = inner.substr(blank + 1);
    sectionLine_ = lineNumber_;
    name_ = std::string(name);
    values_.clear();
    if (kind == "class") {
      kind_ = Kind::Class;
      clsid_ = guidOf(name);
      if (data_.classes.count(clsid_)) fail(Failure::classTwice, {.name = name_});
    } else if (kind == "progid") {
      kind_ = Kind::ProgId;
      if (data_.progIds.count(name_)) fail(Failure::progIdTwice, {.name = name_});
    } else if (kind == "typelib") {
      kind_ = Kind::TypeLibrary;
      readTypeLibraryKey(name);
    } else if (kind == "key") {
      kind_ = Kind::Key;
      if (data_.keys.count(name_)) fail(Failure::keyTwice, {.name = name_});
      // Entered at once, so a key without values still exists and is counted; the other kinds are
      // stored by closeSection.
      data_.keys[name_];
    } else {
      fail(Failure::unknownSectionKind, {.name = std::string(kind)});
    }
  }

  void readTypeLibraryKey(std::string_view name) {
    const std::size_t blank = name.find(' ');
    // The dot is looked for after the blank, and the two parts are separate whole numbers: 2.10 is
    // major 2, minor 10, not the same as 2.1.
    const std::size_t dot = name.find('.', blank == std::string_view::npos ? 0 : blank);
    if (blank == std::string_view::npos || dot == std::string_view::npos) fail(Failure::typeLibraryHeaderMalformed);
    typeLibrary_.libid = guidOf(name.substr(0, blank));
    typeLibrary_.major = versionPart(name.substr(blank + 1, dot - blank - 1));
    typeLibrary_.minor = versionPart(name.substr(dot + 1));
    if (data_.typeLibraries.count(typeLibrary_)) fail(Failure::typeLibraryTwice, {.name = name_});
  }

  // A part above 65535 is refused as out of range, and so is one with anything after its digits.
  std::uint16_t versionPart(std::string_view text) const {
    std::uint16_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size())
      fail(Failure::lineNotAVersion, {.name = std::string(text)});
    return v;
  }

  void readValue(std::string_view line) {
    if (kind_ == Kind::None) fail(Failure::valueBeforeSection);
    std::size_t at = 0;
    std::string name = readName(line, at);
    skipBlanks(line, at);
    if (at >= line.size() || line[at] != '=') fail(Failure::expectedNameAndValue);
    ++at;
    skipBlanks(line, at);
    RegistryValue value = readValueText(line.substr(at));
    // A key's values go straight into the result, and duplicates are found without regard to case.
    // Values of other sections wait in values_ for closeSection to check them, and there names
    // must match exactly.
    if (kind_ == Kind::Key) {
      if (data_.value(name_, name)) fail(Failure::valueTwiceInKey, {.name = name_, .member = name});
      data_.keys[name_].emplace_back(std::move(name), std::move(value));
    } else {
      if (values_.count(name)) fail(Failure::valueTwiceInSection, {.member = name});
      values_.emplace(std::move(name), std::move(value));
    }
  }

  static void skipBlanks(std::string_view line, std::size_t& at) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  }

  std::string readName(std::string_view line, std::size_t& at) const {
    // Reading line[at] is in bounds because run() skips empty lines.
    if (line[at] == '"') return readQuoted(line, at);
    const std::size_t start = at;
    while (at < line.size() && isBareNameChar(line[at])) ++at;
    if (at == start) fail(Failure::expectedValueName);
    return std::string(line.substr(start, at - start));
  }

  RegistryValue readValueText(std::string_view rest) const {
    if (!rest.empty() && rest.front() == '"') {
      std::size_t at = 0;
      std::string s = readQuoted(rest, at);
      // The line was trimmed by run(), so anything left after the closing quote is stray text.
      if (at != rest.size()) fail(Failure::textAfterQuote);
      return s;
    }
    std::uint32_t n = 0;
    const auto r = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    if (rest.empty() || r.ec != std::errc() || r.ptr != rest.data() + rest.size()) fail(Failure::malformedValue);
    return n;
  }

  // `at` stands on the opening quote at the start and just past the closing quote on return.
  std::string readQuoted(std::string_view line, std::size_t& at) const {
    std::string out;
    for (++at; at < line.size(); ++at) {
      const char c = line[at];
      if (c == '"') {
        ++at;
        return out;
      }
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash as the last character leaves the loop and is reported as an unclosed quote.
      if (++at >= line.size()) break;
      switch (line[at]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'x': {
          std::uint8_t byte = 0;
          const char* first = line.data() + at + 1;
          // `at` is on the x, so both digits must lie within the line before they are read. The
          // end pointer must have moved by two: in \x4 followed by a quote just one digit is read,
          // and it is refused.
          const auto r = at + 2 < line.size() ? std::from_chars(first, first + 2, byte, 16)
                                              : std::from_chars_result{first, std::errc::invalid_argument};
          if (r.ec != std::errc() || r.ptr != first + 2) fail(Failure::malformedHexEscape);
          out += static_cast<char>(byte);
          // Moves to the second digit; the loop's own step then goes past it.
          at += 2;
          break;
        }
        default: fail(Failure::unknownEscape, {.name = std::string(1, line[at])});
      }
    }
    fail(Failure::unclosedQuote);
  }

  // The reference leads into values_ and holds until the next section clears it.
  const std::string& stringValue(const char* name) {
    const auto it = values_.find(name);
    if (it == values_.end()) failAtSection(Failure::sectionLacksValue, {.member = name});
    const auto* s = std::get_if<std::string>(&it->second);
    if (!s) failAtSection(Failure::valueNotQuotedText, {.member = name});
    return *s;
  }

  // These faults show only when a section ends, by which time the current line is that of the next
  // header or the file's end. The number is set back so that the message points to the section's
  // own header.
  [[noreturn]] void failAtSection(Failure problem, FailureParameters parameters) {
    lineNumber_ = sectionLine_;
    fail(problem, std::move(parameters));
  }

  void allowOnly(std::initializer_list<std::string_view> names) {
    for (const auto& [name, value] : values_) {
      bool known = false;
      for (auto n : names) known = known || n == name;
      if (!known) failAtSection(Failure::unknownValue, {.member = name});
    }
  }

  // Checks the finished section, then stores it. Setting kind_ to None at the end makes a second
  // call do nothing and makes readValue refuse a value until a header has opened a section.
  void closeSection() {
    switch (kind_) {
      case Kind::None:
      case Kind::Key: break;
      case Kind::Class:
        allowOnly({"library", "threading"});
        data_.classes[clsid_] = ClassRecord{stringValue("library"), stringValue("threading")};
        break;
      case Kind::ProgId: {
        allowOnly({"class"});
        const std::string& text = stringValue("class");
        // Parsed here rather than through guidOf, which would report the current line instead of
        // the section's header.
        const auto g = Guid::parse(text);
        if (!g) failAtSection(Failure::lineNotAClassIdentifier, {.name = text});
        data_.progIds[name_] = *g;
        break;
      }
      case Kind::TypeLibrary:
        allowOnly({"library"});
        data_.typeLibraries[typeLibrary_] = stringValue("library");
        break;
    }
    kind_ = Kind::None;
  }

  std::string_view text_;
  const std::string& fileName_;
  std::size_t position_ = 0;
  std::size_t lineNumber_ = 0;
  std::string_view line_;

  Kind kind_ = Kind::None;
  std::size_t sectionLine_ = 0;
  std::string name_;
  Guid clsid_;
  TypeLibraryKey typeLibrary_;
  std::map<std::string, RegistryValue> values_;
  RegistryData data_;
};

}  // namespace

// Throws an Error at the first fault, so no partly read registry is returned. The result owns
// copies of its strings and does not depend on `text` afterwards.
RegistryData RegistryData::parse(std::string_view text, const std::string& fileName) {
  return Parser(text, fileName).run();
}

}  // namespace automation
