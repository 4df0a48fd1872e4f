// A temporary registry with Korvel's library registered in it.
#pragma once

#include "temp_registry.h"

namespace zentrix::testing {

class Registered : public automation::testing::TempRegistry {
protected:
  void SetUp() override {
    TempRegistry::SetUp();
    registerServer(KORVEL_LIBRARY);
  }
};

}  // namespace zentrix::testing
