// The add-in lifecycle: not connected, connecting (inside OnConnection), connected,
// disconnecting (inside OnDisconnection), with one function per transition. Connecting
// creates the add-in's class by its programmatic identifier; letting it go closes the tool
// windows it created before its object goes. Its library stays loaded either way.
#include <algorithm>

#include "automation/client.h"
#include "automation/registry.h"
#include "failures.h"
#include "model.h"
#include "object_makers.h"

namespace environment {

using automation::Ref;
using automation::Status;

namespace {

Status addInStatus(std::string_view progId, const vbide::ModelFailure& failure) {
  return model::addInStatus(progId, model::statusOf(failure));
}
Status addInStatus(std::string_view progId, const Status& status) { return model::addInStatus(progId, status); }

}  // namespace

// Works for an add-in that is not connected too, since slot makes what is missing. The object is
// tied to the slot's id, not to a connection.
Ref<vbide::IAddIn> Environment::Impl::addInObject(std::string_view progId) {
  const AddInSlot& found = slot(progId);
  const model::Thing thing{model::ThingKind::AddIn, found.id};
  return liveObject(thing, [&] { return Ref<automation::Dispatch>(model::makeAddIn(link_, found.id, found.progId)); })
      .query<vbide::IAddIn>();
}

Ref<automation::Dispatch> Environment::Impl::connectedObject(std::string_view progId) const {
  const model::Connection* found = addIns_.findConnection(progId);
  return found ? found->object : Ref<automation::Dispatch>();
}

Status Environment::Impl::connect(std::string_view progId, ConnectMode mode) {
  if (const model::Connection* already = addIns_.findConnection(progId))
    return already->phase == model::ConnectionPhase::Connected
               ? Status()
               : addInStatus(progId, vbide::failure::connectionUnderway);
  Ref<automation::Dispatch> object;
  if (Status s = automation::createObject(progId, object); !s) return addInStatus(progId, s);
  const Ref<AddInConnection> connection = object.query<AddInConnection>();
  if (!connection) return addInStatus(progId, vbide::failure::notAnAddIn);

  Ref<automation::Dispatch> application;
  Ref<automation::Dispatch> addInInst;
  if (Status s = automation::guarded([&] {
        application = vbe();
        addInInst = addInObject(progId);
        addIns_.addConnection(
            model::Connection{std::string(progId), model::ConnectionPhase::Connecting, object, connection});
      });
      !s)
    return addInStatus(progId, s);
  automation::Variant::Array custom;
  const Status connected = connection->OnConnection(application, mode, addInInst, custom);
  if (!connected) {
    const Status closed = automation::guarded([&] { letGo(progId); });
    return addInStatus(progId, closed ? connected : closed);
  }
  addIns_.findConnection(progId)->phase = model::ConnectionPhase::Connected;
  return {};
}

Status Environment::Impl::disconnect(std::string_view progId, DisconnectMode mode) {
  model::Connection* found = addIns_.findConnection(progId);
  if (!found) return addInStatus(progId, vbide::failure::notConnected);
  if (found->phase != model::ConnectionPhase::Connected) return addInStatus(progId, vbide::failure::connectionUnderway);
  found->phase = model::ConnectionPhase::Disconnecting;
  // Kept apart: OnDisconnection may connect other add-ins, which moves the connections.
  const Ref<AddInConnection> connection = found->connection;
  automation::Variant::Array custom;
  const Status disconnected = connection->OnDisconnection(mode, custom);
  const Status closed = automation::guarded([&] { letGo(progId); });
  if (!disconnected) return addInStatus(progId, disconnected);
  return closed ? Status() : addInStatus(progId, closed);
}

void Environment::Impl::letGo(std::string_view progId) {
  closeToolWindowsOf(progId);
  // Released after the model is consistent again: the add-in's last references may call it.
  const model::Connection gone = addIns_.removeConnection(progId);
  const Ref<automation::Dispatch> putObject = std::move(slot(progId).object);
}

std::vector<Status> Environment::Impl::disconnectAll(DisconnectMode mode) {
  std::vector<Status> failures;
  const std::vector<std::string> progIds = connectedAddIns();
  for (auto it = progIds.rbegin(); it != progIds.rend(); ++it) {
    const model::Connection* c = addIns_.findConnection(*it);
    if (!c || c->phase != model::ConnectionPhase::Connected) continue;
    if (Status s = disconnect(*it, mode); !s) failures.push_back(std::move(s));
  }
  return failures;
}

std::vector<Status> Environment::Impl::connectStartupAddIns() {
  std::vector<AddInRecord> records;
  // When the records cannot be read, that one status is the whole result and nothing is connected.
  if (Status s = automation::guarded([&] { records = readAddInRecords(automation::readRegistry()); }); !s) return {s};
  std::vector<Status> failures;
  // A failure is collected and the loop goes on, so one add-in does not keep the later ones from
  // starting.
  for (const AddInRecord& record : records)
    if ((record.loadBehaviour & loadAtStartup) != 0)
      if (Status s = connect(record.progId, ConnectMode::Startup); !s) failures.push_back(std::move(s));
  return failures;
}

Status Environment::Impl::setLoadAtStartup(std::string_view progId, bool atStartup) {
  const Status s = automation::guarded([&] {
    automation::updateRegistry([&](automation::RegistryData& data) {
      for (AddInRecord record : readAddInRecords(data)) {
        if (!automation::equalNames(record.progId, progId)) continue;
        // Only the startup bit is set or cleared; the record's other bits are written back as
        // read.
        record.loadBehaviour = atStartup ? record.loadBehaviour | loadAtStartup : record.loadBehaviour & ~loadAtStartup;
        writeAddInRecord(data, record);
        return;
      }
      // Reached only when no record matched, as a match returns from the callback above.
      model::fail(vbide::failure::notRegistered);
    });
  });
  return s ? s : addInStatus(progId, s);
}

namespace model {

AddInSlot& AddInTable::slot(std::string_view progId) {
  const auto it = std::find_if(slots_.begin(), slots_.end(),
                               [&](const auto& s) { return automation::equalNames(s.progId, progId); });
  if (it != slots_.end()) return *it;
  return slots_.emplace_back(AddInSlot{nextSlot_++, std::string(progId), {}});
}

AddInSlot* AddInTable::slotById(std::uint64_t id) noexcept {
  const auto it = std::find_if(slots_.begin(), slots_.end(), [&](const auto& s) { return s.id == id; });
  return it == slots_.end() ? nullptr : &*it;
}

Connection* AddInTable::findConnection(std::string_view progId) noexcept {
  const auto it = std::find_if(connections_.begin(), connections_.end(),
                               [&](const auto& c) { return automation::equalNames(c.progId, progId); });
  return it == connections_.end() ? nullptr : &*it;
}

const Connection* AddInTable::findConnection(std::string_view progId) const noexcept {
  return const_cast<AddInTable*>(this)->findConnection(progId);
}

void AddInTable::addConnection(Connection connection) { connections_.push_back(std::move(connection)); }

Connection AddInTable::removeConnection(std::string_view progId) {
  Connection* found = findConnection(progId);
  Connection removed = std::move(*found);
  connections_.erase(connections_.begin() + (found - connections_.data()));
  return removed;
}

std::vector<std::string> AddInTable::connectedAddIns() const {
  std::vector<std::string> progIds;
  for (const Connection& c : connections_) progIds.push_back(c.progId);
  return progIds;
}

}  // namespace model

}  // namespace environment
