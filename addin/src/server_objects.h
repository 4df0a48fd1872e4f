// The automation objects of Ardemix: a factory per class and the count of live objects that
// tells when libtamrin.so may be unloaded.
#pragma once

#include "automation/server.h"

namespace ardemix {

// Every object of the library holds a token of this count.
automation::ServerObjectCount& serverObjects() noexcept;

// A new connection class, as the environment creates it when it connects the add-in.
automation::Ref<automation::Unknown> makeMaConnection();

// A new panel document, as the tool window creates it from "Ardemix.UDZuradid". Defined with the
// panel; it throws automation::Error when the panel cannot be made.
automation::Ref<automation::Unknown> makeUDZuradid();

}  // namespace ardemix
