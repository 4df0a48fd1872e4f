// The automation objects of Zentrix, each a thin shell over Korvel's C++ API.
#pragma once

#include <memory>

#include "automation/server.h"
#include "korvel/fonctions.h"
#include "zentrix/zentrix.h"

namespace zentrix::server {

// Every object of the server counts here, so that the library says when it can be unloaded.
automation::ServerObjectCount& serverObjects() noexcept;

automation::Ref<IExpression> makeExpression();
automation::Ref<IFonctions> makeFonctions();
// A Fonction over `record`: a record of a store is shared, so changes through it reach the store.
automation::Ref<IFonction> makeFonction(std::shared_ptr<korvel::Fonction> record);

}  // namespace zentrix::server
