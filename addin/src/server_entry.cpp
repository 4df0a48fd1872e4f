// The server entry table of libtamrin.so: registration of Ardemix with the add-in's record, the
// class factories, and whether the library may be unloaded.
#include "ardemix.h"
#include "ardemix_library.h"
#include "automation/server.h"
#include "environment/addin_record.h"
#include "mzuradid.h"
#include "server_objects.h"

namespace ardemix {

using automation::Ref;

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

static void writeRecords(automation::RegistryData& data) { environment::writeAddInRecord(data, addInRecord()); }
static void removeRecords(automation::RegistryData& data) { environment::removeAddInRecord(data, maConnectionProgId); }

static Ref<automation::Unknown> create(const automation::ClassInfo& info) {
  return info.clsid == maConnectionClsid ? makeMaConnection() : makeUDZuradid();
}

// The shared objects outlive a connection object that was let go without its disconnection.
static bool canUnload() noexcept { return serverObjects().none() && mZuradid::empty(); }

static const automation::ServerDefinition s_server{&ardemixLibrary, &create, &canUnload, &writeRecords, &removeRecords};

}  // namespace ardemix

AUTOMATION_SERVER_ENTRY { return automation::serverEntry<ardemix::s_server>(); }
