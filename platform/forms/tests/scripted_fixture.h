// Scripted services installed for the whole process for as long as the object lives.
#pragma once

#include "forms/scripted_services.h"

namespace forms_test {

class WithScriptedServices {
public:
  WithScriptedServices() : previous_(forms::installServices(&services)) {}
  ~WithScriptedServices() { forms::installServices(previous_); }
  WithScriptedServices(const WithScriptedServices&) = delete;
  WithScriptedServices& operator=(const WithScriptedServices&) = delete;

  forms::ScriptedServices services;

private:
  forms::Services* previous_;
};

}  // namespace forms_test
