// Addins and AddIn: the registered add-ins as a client sees them, connected and disconnected
// through AddIn.Connect. The AddIn of an add-in is also the AddInInst it receives on connection.
#include "automation/registry.h"
#include "model_object.h"
#include "object_makers.h"

namespace environment::model {

using automation::InvokeKind;
using automation::Ref;
using automation::Status;
using automation::Variant;

namespace {

// Count and Item only pack their arguments and name a member by its dispid; the work for both is
// done in perform.
class AddinsObject final : public ModelObject<vbide::IAddins> {
public:
  explicit AddinsObject(const Link& link) : ModelObject(link) {}

  Status Count(std::int32_t& count) noexcept override { return getInteger(dispid::addins::count, count); }
  Status Item(const Variant& index, Ref<vbide::IAddIn>& addIn) noexcept override {
    Variant args[1] = {index};
    return getObject(dispid::addins::item, addIn, args);
  }

protected:
  void perform(const automation::MemberInfo& member, Arguments& args, Variant& result) override {
    Environment::Impl& m = model();
    // The registry is read anew on each call, so a position holds only for the records as they
    // stand now. If a record is added or removed between Count and Item, the same number can mean
    // another add-in.
    const std::vector<AddInRecord> records = readAddInRecords(automation::readRegistry());
    if (member.id == dispid::addins::count) {
      result = static_cast<std::int32_t>(records.size());
      return;
    }
    // A text index is taken as a ProgID and never as a position: the text "2" is looked up as a
    // name and fails when no record bears it.
    if (const std::string* progId = args[0].ifString()) {
      for (const AddInRecord& record : records)
        if (automation::equalNames(record.progId, *progId)) {
          // The record's own spelling is passed on, not the client's, which may differ and still
          // match.
          result = Variant(m.addInObject(record.progId));
          return;
        }
      fail(vbide::failure::outOfRange);
    }
    const std::int32_t index = integerArg(args, 0);
    // Positions start at 1. With three records, 3 reads records[2], while 0 and 4 fail. The test
    // for less than 1 comes first, because a negative index cast to size_t would become a huge
    // number.
    if (index < 1 || static_cast<std::size_t>(index) > records.size()) fail(vbide::failure::outOfRange);
    result = Variant(m.addInObject(records[static_cast<std::size_t>(index) - 1].progId));
  }
};

class AddInObject final : public ModelObject<vbide::IAddIn> {
public:
  AddInObject(const Link& link, std::uint64_t slot, std::string progId)
      : ModelObject(link, Thing{ThingKind::AddIn, slot}), progId_(std::move(progId)) {}

  Status ProgId(std::string& progId) noexcept override { return getText(dispid::addIn::progId, progId); }
  Status Description(std::string& description) noexcept override {
    return getText(dispid::addIn::description, description);
  }
  Status Connect(bool& connected) noexcept override { return getBoolean(dispid::addIn::connect, connected); }
  Status setConnect(bool connect) noexcept override { return put(dispid::addIn::connect, connect); }
  Status object(Ref<automation::Dispatch>& object) noexcept override {
    return getObject(dispid::addIn::object, object);
  }
  Status setObject(const Ref<automation::Dispatch>& object) noexcept override {
    return put(dispid::addIn::object, Variant(object));
  }

protected:
  void perform(const automation::MemberInfo& member, Arguments& args, Variant& result) override {
    Environment::Impl& m = model();
    // Whatever is not a get counts as an assignment, with the new value in argument 0.
    const bool put = member.kind != InvokeKind::PropertyGet;
    switch (member.id) {
      case dispid::addIn::progId: result = progId_; break;
      case dispid::addIn::description: result = description(); break;
      case dispid::addIn::connect:
        if (!put) {
          result = m.isConnected(progId_);
        } else if (booleanArg(args, 0)) {
          // Connecting is passed on even when the add-in is connected already, and connect decides
          // what that means. Disconnecting is asked for only when there is a connection, so
          // setting False twice does nothing the second time.
          automation::check(m.connect(progId_, ConnectMode::External));
        } else if (m.isConnected(progId_)) {
          automation::check(m.disconnect(progId_, DisconnectMode::UserClosed));
        }
        break;
      case dispid::addIn::object: {
        Environment::Impl::AddInSlot* slot = m.slotById(thing().id);
        if (put) {
          const Ref<automation::Unknown> given = objectArg(args, 0);
          Ref<automation::Dispatch> reachable = given.query<automation::Dispatch>();
          // Nothing is accepted and clears the slot's object. An object that cannot be reached
          // through Dispatch is refused before the slot is touched, so the earlier object stays.
          if (given && !reachable) fail(vbide::failure::typeMismatch);
          slot->object = std::move(reachable);
        } else {
          // An object that was set explicitly comes first; without one, or after it was cleared,
          // the connected add-in's own object is handed out.
          result = Variant(slot->object ? slot->object : m.connectedObject(progId_));
        }
        break;
      }
    }
  }

private:
  // Looked up on each get, so a changed record shows at once and a removed one reads as empty
  // text.
  std::string description() const {
    for (const AddInRecord& record : readAddInRecords(automation::readRegistry()))
      if (automation::equalNames(record.progId, progId_)) return record.description;
    return {};
  }

  // Finds the registry record and the connection, while the slot identifier in thing() finds the
  // object that was set.
  std::string progId_;
};

}  // namespace

Ref<vbide::IAddins> makeAddins(const Link& link) { return automation::make<vbide::IAddins, AddinsObject>(link); }

Ref<vbide::IAddIn> makeAddIn(const Link& link, std::uint64_t slot, std::string progId) {
  return automation::make<vbide::IAddIn, AddInObject>(link, slot, std::move(progId));
}

}  // namespace environment::model
