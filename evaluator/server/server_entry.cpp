// The server entry table of libkorvel.so: registration of Zentrix, the class factories, and
// whether the library may be unloaded.
#include "automation/server.h"
#include "objects.h"
#include "type_library.h"

namespace zentrix::server {

using automation::Ref;
using automation::Status;

// A local static is built on first use, so a caller never meets an unconstructed count, whatever
// the initialization order of the library's files.
automation::ServerObjectCount& serverObjects() noexcept {
  static automation::ServerObjectCount count;
  return count;
}

static Status registerServer(const char* libraryPath) noexcept {
  return automation::registerTypeLibrary(libraryPath, zentrixLibrary());
}

static Status unregisterServer(const char* libraryPath) noexcept {
  return automation::unregisterTypeLibrary(libraryPath, zentrixLibrary());
}

// Picks the factory by class identifier; an unknown one throws before `factory` is assigned. The
// throw must end inside guarded(), because this function is noexcept.
static Status classFactory(const automation::Guid& clsid, Ref<automation::ClassFactory>& factory) noexcept {
  return automation::guarded([&] {
    if (clsid == expressionClsid) {
      factory = automation::makeClassFactory([] { return makeExpression().query<automation::Unknown>(); });
    } else if (clsid == fonctionsClsid) {
      factory = automation::makeClassFactory([] { return makeFonctions().query<automation::Unknown>(); });
    } else if (clsid == fonctionClsid) {
      // A Fonction created directly gets a new record that belongs to no store, so setting its
      // texts affects no Fonctions object.
      factory = automation::makeClassFactory(
          [] { return makeFonction(std::make_shared<korvel::Fonction>()).query<automation::Unknown>(); });
    } else {
      throw automation::Error(automation::code::classNotProvided, "Zentrix has no class " + clsid.toString());
    }
  });
}

// Objects held by clients carry a token in this count, so unloading waits until they are released.
static bool canUnload() noexcept { return serverObjects().none(); }

static const automation::ServerEntry s_entry{
    automation::serverEntryVersion, &zentrixLibrary, &registerServer, &unregisterServer, &classFactory, &canUnload};

}  // namespace zentrix::server

// The table is static, so the pointer stays valid as long as the library is loaded.
AUTOMATION_SERVER_ENTRY { return &zentrix::server::s_entry; }
