// The last stop of an exception thrown by an event handler: guardEvent runs a handler, and what
// escapes it is shown in one message box (critical icon, OK, the application's name as title)
// through services(), then swallowed, so that the program goes on and no exception reaches the
// event loop. The controls of a document run every handler through it; the desktop reuses it.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "forms/export.h"

namespace forms {

// The message for `error`: "Erreur d'exécution 'N' :", an empty line, and the description; N
// is the platform's number of a forms::Error, the code of any other automation::Error.
FORMS_API std::string eventErrorText(const std::exception_ptr& error);

// Shows the message; when no services are installed or the box itself fails, writes it to the
// standard error stream instead.
FORMS_API void reportEventError(const std::exception_ptr& error) noexcept;

template <class Handler>
void guardEvent(Handler&& handler) noexcept {
  try {
    std::forward<Handler>(handler)();
  } catch (...) {
    reportEventError(std::current_exception());
  }
}

}  // namespace forms
