// The kind of the forms::Error that a test's call throws, for the widget tests and the services'.
#pragma once

#include <gtest/gtest.h>

#include "forms/error.h"

namespace forms_test {

// The kind of the forms::Error that `body` throws; fails the test when it throws none.
template <class Body>
forms::ErrorKind errorKindOf(Body body) {
  try {
    body();
  } catch (const forms::Error& e) {
    return e.kind();
  }
  ADD_FAILURE() << "no forms::Error";
  return forms::ErrorKind::OutOfMemory;
}

}  // namespace forms_test
