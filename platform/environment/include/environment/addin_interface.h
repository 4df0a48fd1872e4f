// The interface through which the environment drives an add-in: a registered class that
// implements it receives OnConnection when the environment connects it and OnDisconnection when
// it lets it go. The environment queries the add-in's object for it and calls it typed; its
// description (name, identifier, dispatch identifiers) is fixed here for type libraries.
#pragma once

#include <cstdint>
#include <string_view>

#include "automation/dispatch.h"
#include "automation/variant.h"

namespace environment {

// How an add-in came to be connected.
enum class ConnectMode : std::int32_t {
  AfterStartup = 0,  // the user loads it from the add-in manager
  Startup = 1,       // its load behaviour asks for it when the environment starts
  External = 2,      // another client connects it through VBE.Addins
  CommandLine = 3,   // atelier --connect PROGID
};

// Why it is let go.
enum class DisconnectMode : std::int32_t {
  HostShutdown = 0,  // the environment shuts down
  UserClosed = 1,    // the user unloads it
};

class AddInConnection : public automation::Unknown {
public:
  static constexpr std::string_view name = "_AtelierAddIn";
  static constexpr automation::Guid iid = automation::guid("{AC843689-53EE-4EED-88F8-B5B561B8B46D}");
  static constexpr automation::DispId onConnectionId = 1;
  static constexpr automation::DispId onDisconnectionId = 2;
  using Base = automation::Unknown;

  // `application` is the environment's VBE, `addInInst` the add-in's AddIn object, `custom` an
  // array the environment leaves empty.
  virtual automation::Status OnConnection(const automation::Ref<automation::Dispatch>& application,
                                          ConnectMode connectMode,
                                          const automation::Ref<automation::Dispatch>& addInInst,
                                          automation::Variant::Array& custom) noexcept = 0;
  virtual automation::Status OnDisconnection(DisconnectMode removeMode,
                                             automation::Variant::Array& custom) noexcept = 0;

protected:
  ~AddInConnection() = default;
};

}  // namespace environment
