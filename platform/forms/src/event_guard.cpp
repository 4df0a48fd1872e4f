/*
 * Turns an exception that escaped an event handler into the message the user sees.
 * reportEventError has eventErrorText rethrow the exception to sort it by type and word it, then
 * shows the result through the installed services, with the standard error stream as the fallback.
 */
#include "forms/event_guard.h"

#include <charconv>
#include <cstdio>
#include <new>

#include "automation/status.h"
#include "forms/error.h"
#include "forms/services.h"

namespace forms {
namespace {

// The number "7" gives "Erreur d'exécution '7' :", a blank line and the description. The message
// box takes each lone carriage return as a line break.
std::string numbered(std::string_view number, std::string_view description) {
  std::string text = "Erreur d'exécution";
  if (!number.empty()) text.append(" '").append(number).append("'");
  return text.append(" :\r\r").append(description);
}

std::string decimal(std::int32_t n) {
  char digits[16];
  // to_chars writes no terminating zero, so its end pointer sets the length. The longest value,
  // -2147483648, takes 11 of the 16 characters.
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

std::string hexadecimal(automation::Code code) {
  char digits[16];
  // Converted to unsigned so that the 32-bit pattern is printed, without a minus sign.
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(code), 16).ptr;
  std::string text = "0x";
  for (const char* c = digits; c != end; ++c) text.push_back(*c >= 'a' ? static_cast<char>(*c - 'a' + 'A') : *c);
  return text;
}

}  // namespace

// The pointer must hold an exception, since rethrowing a null one is undefined. Error derives from
// automation::Error and so has to be caught first, or its decimal number would be shown as a
// hexadecimal code.
std::string eventErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Error& e) {
    return numbered(decimal(e.number()), e.what());
  } catch (const automation::Error& e) {
    return numbered(hexadecimal(e.code()), e.what());
  } catch (const std::bad_alloc&) {
    return numbered(decimal(number(ErrorKind::OutOfMemory)), description(ErrorKind::OutOfMemory));
  } catch (const std::exception& e) {
    return numbered({}, e.what());
  } catch (...) {
    return numbered({}, "Exception inconnue");
  }
}

// Being noexcept, it has to absorb every failure: services() throws when none is installed, and
// the box may throw as well. The text is declared outside the try so that the fallback can still
// print it.
void reportEventError(const std::exception_ptr& error) noexcept {
  std::string text;
  try {
    text = eventErrorText(error);
    services().messageBox(text, style::okOnly | style::critical, {});
  } catch (...) {
    // With no box to show it in, the message still reaches whoever reads the program's errors.
    std::fprintf(stderr, "%s\n", text.empty() ? "Erreur d'exécution" : text.c_str());
  }
}

}  // namespace forms
