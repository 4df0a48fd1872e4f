// The server entry table of libtamrin.so: registration of Ardemix with the add-in's record, the
// class factories, and whether the library may be unloaded.
#include "ardemix.h"
#include "automation/server.h"
#include "environment/addin_record.h"
#include "mzuradid.h"
#include "objects.h"
#include "type_library.h"

namespace ardemix {

using automation::Ref;
using automation::Status;

automation::ServerObjectCount& serverObjects() noexcept {
  static automation::ServerObjectCount count;
  return count;
}

// The environment lists the add-in by this record and loads it only when the user asks.
static environment::AddInRecord addInRecord() {
  environment::AddInRecord record;
  record.progId = std::string(maConnectionProgId);
  record.displayName = std::string(kCaption);
  record.description = std::string(kDescription);
  record.loadBehaviour = 0;
  record.commandLineSafe = true;
  return record;
}

static Status registerServer(const char* libraryPath) noexcept {
  return automation::registerTypeLibrary(libraryPath, ardemixLibrary(), [](automation::RegistryData& data) {
    environment::writeAddInRecord(data, addInRecord());
  });
}

static Status unregisterServer(const char* libraryPath) noexcept {
  return automation::unregisterTypeLibrary(libraryPath, ardemixLibrary(), [](automation::RegistryData& data) {
    environment::removeAddInRecord(data, maConnectionProgId);
  });
}

static Status classFactory(const automation::Guid& clsid, Ref<automation::ClassFactory>& factory) noexcept {
  return automation::guarded([&] {
    if (clsid == maConnectionClsid) {
      factory = automation::makeClassFactory(&makeMaConnection);
    } else if (clsid == udZuradidClsid) {
      factory = automation::makeClassFactory(&makeUDZuradid);
    } else {
      throw automation::Error(automation::code::classNotProvided, "Ardemix has no class " + clsid.toString());
    }
  });
}

// The shared objects outlive a connection object that was let go without its disconnection.
static bool canUnload() noexcept { return serverObjects().none() && mZuradid::empty(); }

static const automation::ServerEntry s_entry{
    automation::serverEntryVersion, &ardemixLibrary, &registerServer, &unregisterServer, &classFactory, &canUnload};

}  // namespace ardemix

AUTOMATION_SERVER_ENTRY { return &ardemix::s_entry; }
