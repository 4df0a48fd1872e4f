// The server entry table of libkorvel.so: registration of Zentrix, the class factories, and
// whether the library may be unloaded.
#include "automation/server.h"
#include "zentrix_library.h"
#include "zentrix_objects.h"

namespace zentrix::server {

using automation::Ref;

// A local static is built on first use, so a caller never meets an unconstructed count, whatever
// the initialization order of the library's files.
automation::ServerObjectCount& serverObjects() noexcept {
  static automation::ServerObjectCount count;
  return count;
}

static Ref<automation::Unknown> create(const automation::ClassInfo& info) {
  if (info.clsid == expressionClsid) return makeExpression().query<automation::Unknown>();
  if (info.clsid == fonctionsClsid) return makeFonctions().query<automation::Unknown>();
  return makeFonction(std::make_shared<korvel::Fonction>()).query<automation::Unknown>();
}

// Objects held by clients carry a token in this count, so unloading waits until they are released.
static bool canUnload() noexcept { return serverObjects().none(); }

static const automation::ServerDefinition s_server{&zentrixLibrary, &create, &canUnload};

}  // namespace zentrix::server

AUTOMATION_SERVER_ENTRY { return automation::serverEntry<zentrix::server::s_server>(); }
