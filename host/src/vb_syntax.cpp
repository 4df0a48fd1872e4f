/*
 * Cuts one line of Visual Basic into coloured pieces in a single scan from left to right, with no
 * state kept between calls. vbTokens chooses by the character it stands on: an apostrophe or the
 * word Rem turns the rest into a comment, a quote opens a string, a letter or underscore starts a
 * word that isVbKeyword looks up, and numberEnd measures what looks like a number. Characters that
 * start none of these are stepped over and get no token.
 */
#include "vb_syntax.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace atelier {
namespace {

// The language's reserved words and the statements' words, lower case, sorted.
constexpr std::string_view kKeywords[] = {
    "addressof", "alias",      "and",        "any",      "as",       "boolean", "byref",      "byte",     "byval",
    "call",      "case",       "close",      "const",    "currency", "date",    "declare",    "defbool",  "defint",
    "deflng",    "defstr",     "defvar",     "dim",      "do",       "double",  "each",       "else",     "elseif",
    "empty",     "end",        "enum",       "eqv",      "erase",    "error",   "event",      "exit",     "explicit",
    "false",     "for",        "friend",     "function", "get",      "global",  "gosub",      "goto",     "if",
    "imp",       "implements", "in",         "integer",  "is",       "let",     "lib",        "like",     "long",
    "loop",      "lset",       "me",         "mod",      "new",      "next",    "not",        "nothing",  "null",
    "object",    "on",         "open",       "option",   "optional", "or",      "paramarray", "preserve", "private",
    "property",  "public",     "raiseevent", "redim",    "resume",   "return",  "rset",       "select",   "set",
    "single",    "static",     "step",       "stop",     "string",   "sub",     "then",       "to",       "true",
    "type",      "typeof",     "until",      "variant",  "wend",     "while",
};

// The binary search in isVbKeyword needs this order; a word added out of place stops the build.
static_assert(std::is_sorted(std::begin(kKeywords), std::end(kKeywords)));

// The length of "implements", "paramarray" and "raiseevent". It sizes the buffer in isVbKeyword,
// so a longer word added to the table would never match until this grows too.
constexpr std::size_t kLongestKeyword = 10;

bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isWordPart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isHexDigit(QChar c) { return isDigit(c) || (c.toLower() >= u'a' && c.toLower() <= u'f'); }
// The suffixes that give a literal its type: Integer, Long, Single, Double, Currency.
bool isTypeSuffix(QChar c) { return c == u'%' || c == u'&' || c == u'!' || c == u'#' || c == u'@'; }

// Where the number that starts at `i` ends: digits with a decimal point and an exponent, or a
// hexadecimal or octal literal after "&H" or "&O", each with its type suffix.
qsizetype numberEnd(QStringView line, qsizetype i) {
  const qsizetype n = line.size();
  // The caller has checked that at least two characters follow the ampersand, so reading the next
  // one is within the line.
  if (line[i] == u'&') {
    const bool hex = line[i + 1].toLower() == u'h';
    i += 2;
    while (i < n && (hex ? isHexDigit(line[i]) : (line[i] >= u'0' && line[i] <= u'7'))) ++i;
  } else {
    while (i < n && isDigit(line[i])) ++i;
    if (i < n && line[i] == u'.') {
      ++i;
      while (i < n && isDigit(line[i])) ++i;
    }
    if (i + 1 < n && (line[i].toLower() == u'e' || line[i].toLower() == u'd')) {
      // The exponent is tried with an index of its own and taken only when a digit follows: "1e+5"
      // is one number, while in "1e+x" the number ends after "1" and "e" is read as a word.
      qsizetype j = i + 1;
      if (j < n && (line[j] == u'+' || line[j] == u'-')) ++j;
      if (j < n && isDigit(line[j])) {
        i = j;
        while (i < n && isDigit(line[i])) ++i;
      }
    }
  }
  if (i < n && isTypeSuffix(line[i])) ++i;
  return i;
}

// The lines that a module file keeps out of its code: its VERSION header and its attributes.
bool isHiddenLine(QStringView line) { return line.startsWith(u"Attribute ") || line.startsWith(u"VERSION "); }

}  // namespace

bool isVbKeyword(QStringView word) {
  // This also keeps the loop below within the buffer.
  if (word.size() > static_cast<qsizetype>(kLongestKeyword)) return false;
  char lower[kLongestKeyword];
  for (qsizetype i = 0; i < word.size(); ++i) {
    const char16_t c = word[i].unicode();
    // The table is plain ASCII, so a word with any other character cannot be in it.
    if (c > 0x7F) return false;
    lower[i] = static_cast<char>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
  }
  return std::binary_search(std::begin(kKeywords), std::end(kKeywords),
                            std::string_view(lower, static_cast<std::size_t>(word.size())));
}

std::vector<VbToken> vbTokens(QStringView line) {
  std::vector<VbToken> tokens;
  const qsizetype n = line.size();
  if (isHiddenLine(line)) {
    tokens.push_back({VbTokenKind::HiddenLine, 0, static_cast<int>(n)});
    return tokens;
  }
  const auto add = [&tokens](VbTokenKind kind, qsizetype start, qsizetype end) {
    tokens.push_back({kind, static_cast<int>(start), static_cast<int>(end - start)});
  };
  qsizetype i = 0;
  while (i < n) {
    const QChar c = line[i];
    if (c == u'\'') {
      add(VbTokenKind::Comment, i, n);
      break;
    }
    if (c == u'"') {
      qsizetype end = i + 1;
      for (; end < n; ++end) {
        if (line[end] != u'"') continue;
        // A doubled quote is a quote inside the string: "a""b" is one piece of eight characters
        // with its outer quotes. A string left open runs to the end of the line.
        if (end + 1 < n && line[end + 1] == u'"') {
          ++end;
        } else {
          ++end;
          break;
        }
      }
      add(VbTokenKind::String, i, std::min(end, n));
      i = end;
      continue;
    }
    if (isWordStart(c)) {
      qsizetype end = i + 1;
      while (end < n && isWordPart(line[end])) ++end;
      const QStringView word = line.sliced(i, end - i);
      // The word was read whole, so "Remark" is not mistaken for a comment; it must also be
      // followed by a space or end the line.
      if (word.compare(u"rem", Qt::CaseInsensitive) == 0 && (end == n || line[end].isSpace())) {
        add(VbTokenKind::Comment, i, n);
        break;
      }
      if (isVbKeyword(word)) add(VbTokenKind::Keyword, i, end);
      i = end;
      continue;
    }
    const bool radix = c == u'&' && i + 2 < n && (line[i + 1].toLower() == u'h' || line[i + 1].toLower() == u'o');
    const bool decimal = isDigit(c) || (c == u'.' && i + 1 < n && isDigit(line[i + 1]));
    if (radix || decimal) {
      const qsizetype end = numberEnd(line, i);
      add(VbTokenKind::Number, i, end);
      i = end;
      continue;
    }
    ++i;
  }
  return tokens;
}

}  // namespace atelier
