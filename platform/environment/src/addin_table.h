// The add-ins that clients reached, a slot per programmatic identifier (numbered from 1, for
// the AddIn objects), and the connections, at most one per add-in, in connection order.
// Programmatic identifiers compare as automation names do, letter case aside.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "environment/addin_interface.h"

namespace environment::model {

struct AddInSlot {
  std::uint64_t id = 0;
  std::string progId;
  automation::Ref<automation::Dispatch> object;  // what the add-in put in AddIn.Object
};

enum class ConnectionPhase : std::uint8_t { Connecting, Connected, Disconnecting };
struct Connection {
  std::string progId;
  ConnectionPhase phase = ConnectionPhase::Connecting;
  automation::Ref<automation::Dispatch> object;
  automation::Ref<AddInConnection> connection;
};

class AddInTable {
public:
  // The add-in's slot, made on the first call.
  AddInSlot& slot(std::string_view progId);
  AddInSlot* slotById(std::uint64_t id) noexcept;

  Connection* findConnection(std::string_view progId) noexcept;
  const Connection* findConnection(std::string_view progId) const noexcept;
  // For an add-in that has none.
  void addConnection(Connection connection);
  // Takes the add-in's connection out and hands it back, for its release once the model is
  // consistent again.
  Connection removeConnection(std::string_view progId);
  std::vector<std::string> connectedAddIns() const;

private:
  std::uint64_t nextSlot_ = 1;
  std::vector<AddInSlot> slots_;
  std::vector<Connection> connections_;
};

}  // namespace environment::model
