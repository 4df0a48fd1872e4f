// The add-in lifecycle: not connected, connecting (inside OnConnection), connected,
// disconnecting (inside OnDisconnection), with one function per transition. Connecting
// creates the add-in's class by its programmatic identifier; letting it go closes the tool
// windows it created before its object goes. Its library stays loaded either way.
#include <algorithm>

#include "automation/client.h"
#include "automation/registry.h"
#include "failures.h"
#include "model.h"
#include "objects.h"

namespace environment {

using automation::Ref;
using automation::Status;

namespace {

Status addInStatus(std::string_view progId, const vbide::Failure& failure) {
  return model::addInStatus(progId, model::statusOf(failure));
}
Status addInStatus(std::string_view progId, const Status& status) { return model::addInStatus(progId, status); }

}  // namespace

Environment::Impl::AddInSlot& Environment::Impl::slot(std::string_view progId) {
  const auto it = std::find_if(slots_.begin(), slots_.end(),
                               [&](const auto& s) { return automation::equalNames(s.progId, progId); });
  if (it != slots_.end()) return *it;
  return slots_.emplace_back(AddInSlot{nextSlot_++, std::string(progId), {}});
}

Environment::Impl::AddInSlot* Environment::Impl::slotById(std::uint64_t id) noexcept {
  const auto it = std::find_if(slots_.begin(), slots_.end(), [&](const auto& s) { return s.id == id; });
  return it == slots_.end() ? nullptr : &*it;
}

Ref<vbide::IAddIn> Environment::Impl::addInObject(std::string_view progId) {
  const AddInSlot& found = slot(progId);
  const model::Thing thing{model::ThingKind::AddIn, found.id};
  return liveObject(thing, [&] { return Ref<automation::Dispatch>(model::makeAddIn(link_, found.id, found.progId)); })
      .query<vbide::IAddIn>();
}

Environment::Impl::Connection* Environment::Impl::findConnection(std::string_view progId) noexcept {
  const auto it = std::find_if(connections_.begin(), connections_.end(),
                               [&](const auto& c) { return automation::equalNames(c.progId, progId); });
  return it == connections_.end() ? nullptr : &*it;
}

const Environment::Impl::Connection* Environment::Impl::findConnection(std::string_view progId) const noexcept {
  return const_cast<Impl*>(this)->findConnection(progId);
}

Ref<automation::Dispatch> Environment::Impl::connectedObject(std::string_view progId) const {
  const Connection* found = findConnection(progId);
  return found ? found->object : Ref<automation::Dispatch>();
}

bool Environment::Impl::isConnected(std::string_view progId) const noexcept {
  return findConnection(progId) != nullptr;
}

std::vector<std::string> Environment::Impl::connectedAddIns() const {
  std::vector<std::string> progIds;
  for (const Connection& c : connections_) progIds.push_back(c.progId);
  return progIds;
}

Status Environment::Impl::connect(std::string_view progId, ConnectMode mode) {
  if (const Connection* already = findConnection(progId))
    return already->phase == Phase::Connected ? Status() : addInStatus(progId, vbide::failure::connectionUnderway);
  Ref<automation::Dispatch> object;
  if (Status s = automation::createObject(progId, object); !s) return addInStatus(progId, s);
  const Ref<AddInConnection> connection = object.query<AddInConnection>();
  if (!connection) return addInStatus(progId, vbide::failure::notAnAddIn);

  Ref<automation::Dispatch> application;
  Ref<automation::Dispatch> addInInst;
  if (Status s = automation::guarded([&] {
        application = vbe();
        addInInst = addInObject(progId);
        connections_.push_back(Connection{std::string(progId), Phase::Connecting, object, connection});
      });
      !s)
    return addInStatus(progId, s);
  automation::Variant::Array custom;
  const Status connected = connection->OnConnection(application, mode, addInInst, custom);
  if (!connected) {
    const Status closed = automation::guarded([&] { letGo(progId); });
    return addInStatus(progId, closed ? connected : closed);
  }
  findConnection(progId)->phase = Phase::Connected;
  return {};
}

Status Environment::Impl::disconnect(std::string_view progId, DisconnectMode mode) {
  Connection* found = findConnection(progId);
  if (!found) return addInStatus(progId, vbide::failure::notConnected);
  if (found->phase != Phase::Connected) return addInStatus(progId, vbide::failure::connectionUnderway);
  found->phase = Phase::Disconnecting;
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
  const auto it = std::find_if(connections_.begin(), connections_.end(),
                               [&](const auto& c) { return automation::equalNames(c.progId, progId); });
  // Released after the model is consistent again: the add-in's last references may call it.
  const Connection gone = std::move(*it);
  connections_.erase(it);
  const Ref<automation::Dispatch> putObject = std::move(slot(progId).object);
}

std::vector<Status> Environment::Impl::disconnectAll(DisconnectMode mode) {
  std::vector<Status> failures;
  const std::vector<std::string> progIds = connectedAddIns();
  for (auto it = progIds.rbegin(); it != progIds.rend(); ++it) {
    const Connection* c = findConnection(*it);
    if (!c || c->phase != Phase::Connected) continue;
    if (Status s = disconnect(*it, mode); !s) failures.push_back(std::move(s));
  }
  return failures;
}

std::vector<Status> Environment::Impl::connectStartupAddIns() {
  std::vector<AddInRecord> records;
  if (Status s = automation::guarded([&] { records = readAddInRecords(automation::readRegistry()); }); !s) return {s};
  std::vector<Status> failures;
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
        record.loadBehaviour = atStartup ? record.loadBehaviour | loadAtStartup : record.loadBehaviour & ~loadAtStartup;
        writeAddInRecord(data, record);
        return;
      }
      model::fail(vbide::failure::notRegistered);
    });
  });
  return s ? s : addInStatus(progId, s);
}

}  // namespace environment
