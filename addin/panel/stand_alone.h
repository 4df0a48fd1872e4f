// How the panel's key handlers, set-up and layout run their statements: each on its own, a
// failing one skipped without a word so that the next still runs. The user is typing; a message
// box on every key release would be worse than a zone that keeps its text.
#pragma once

namespace ardemix {

template <class Statement>
bool standAlone(Statement&& statement) noexcept {
  try {
    statement();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace ardemix
