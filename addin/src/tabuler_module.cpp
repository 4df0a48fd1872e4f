/*
 * Words the failure question, raises the overflow failure and supplies the blanks that stand
 * before a start column; the entry point only hands the context to the function stored in it.
 */
#include "tamrin/tabuler_module.h"

#include <charconv>

namespace tamrin {
namespace detail {
namespace {

constexpr std::string_view kTitle = "ERREUR n°";
constexpr std::string_view kWhere = "Erreur dans Tamrin ligne :";
constexpr std::string_view kQuestion = "Continuer de tabuler ?";

constexpr std::int32_t kOverflow = 6;
constexpr std::string_view kOverflowDescription = "Dépassement de capacité";

constexpr std::int32_t kMaxStartColumn = 100;

// An int64 takes at most 20 characters with its sign, so 24 suffice and the error code of to_chars
// needs no test.
void appendNumber(std::string& out, std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

}  // namespace

void describeFailure(const Failure& failure, std::int32_t line, std::string& title, std::string& text) {
  title.assign(kTitle);
  appendNumber(title, failure.number());
  text.assign(kWhere);
  appendNumber(text, line);
  text += '\r';
  text += failure.description();
  text += '\r';
  text += kQuestion;
}

void levelOverflow() { throw Failure(kOverflow, std::string(kOverflowDescription)); }

// Column 5 gives 4 blanks, 100 and above give 99, and 1 or less gives none. The view points into
// static storage, so it stays valid.
std::string_view basePrefix(std::int32_t startColumn) noexcept {
  static constexpr std::string_view kBlanks =
      "                                                                                          "
      "                                        ";
  static_assert(kBlanks.size() == 130);
  if (startColumn > kMaxStartColumn) startColumn = kMaxStartColumn;
  if (startColumn < 1) return {};
  return kBlanks.substr(0, static_cast<std::size_t>(startColumn) - 1);
}

}  // namespace detail

void TabulerModule(const TabulerContext& context) { context.run_(context); }

}  // namespace tamrin
